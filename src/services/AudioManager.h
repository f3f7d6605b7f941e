#pragma once
// The scene's sound bank and music player: named clips played as one-shots on its own source
// (2D or 3D) or at a point in the world, the looping background music (silent while sound or
// music is switched off), one-shot pitch following the time scale, and the sound on/off button.
// Interface sounds (clicks, banner typing, the task chime) play on a source of their own at
// pitch 1: on the scaled source they would be held while the game stands at time scale 0 and
// all come out together on resume.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "core/PlayParts.h"
#include "core/SavedKeys.h"

namespace hm {

class AudioClip;
class AudioSource;
class Text;
struct Sprite;

class AudioManager : public UiSounds {
    HM_COMPONENT(AudioManager, UiSounds)
public:
    struct GameSounds {
        std::string soundName;
        std::shared_ptr<AudioClip> sound;
    };

    Ref<SceneObject> soundButton;
    std::shared_ptr<Sprite> soundOn, soundOff;
    Ref<Text> soundText;
    std::vector<GameSounds> gameSounds;
    std::shared_ptr<AudioClip> backgroundMusic;
    Ref<SceneObject> BGMusic;
    Ref<AudioSource> BGsource;
    Ref<AudioSource> AttachedSource;
    Ref<AudioSource> InterfaceSource;  // "Interface Sounds", a child, always at pitch 1
    float musicVolume = 0.5f;

    static void RegisterMessages(MessageTable& t);
    static bool soundIsOn();
    // The music switch of the settings: kept under its own key, 0 (absent) is on.
    static inline const std::string musicKey = keys::musicStatus;
    static bool musicIsOn();
    static void SetMusicOn(bool on);

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetVolume();
    void PlaySound(const std::string& name, bool sound2D);
    void PlaySoundLoop(const std::string& name, bool sound2D);
    void PlaySoundAtLocation(const std::string& name, Vec3 location);
    void PlayClip(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume);
    void PlayButtonSound();
    void PlayButtonSound(const std::string& name) override;
    AudioSource* musicSource() const override { return BGsource.get(); }
    void ToggleSound();

    // Plays every clip named `name` on the interface source (pitch 1, plain stereo).
    void PlayInterfaceSound(const std::string& name);

private:
    void showSound(bool on);
    AudioSource* interfaceSource();
};

}  // namespace hm

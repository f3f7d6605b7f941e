/*
 * Plays clips looked up by name in gameSounds, runs the music and applies the saved sound
 * settings. World sounds share the AudioSource on this object, while interface sounds use a child
 * source that interfaceSource() creates on demand. Update reads the saved switches every frame, so
 * a change made elsewhere reaches the music without a call to this class.
 */
#include "services/AudioManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "core/SavedKeys.h"

namespace hm {

void AudioManager::RegisterMessages(MessageTable& t) {
    t.add("ToggleSound", &AudioManager::ToggleSound);
    // PlayButtonSound is overloaded; the cast picks the version without arguments.
    t.add("PlayButtonSound", static_cast<void (AudioManager::*)()>(&AudioManager::PlayButtonSound));
}

// Stored inverted: 0, also the default for a missing key, means on.
bool AudioManager::soundIsOn() { return PlayerPrefs::GetInt(keys::soundStatus, 0) == 0; }
bool AudioManager::musicIsOn() { return PlayerPrefs::GetInt(musicKey, 0) == 0; }
void AudioManager::SetMusicOn(bool on) { PlayerPrefs::SetInt(musicKey, on ? 0 : 1); }

void AudioManager::Awake() { SetVolume(); }

void AudioManager::SetVolume() {
    // "Sound" is written as the integer 1 or 2 by the settings panel; a decimal read gives 1.0
    // or 2.0, and the listener clamps the volume to [0, 1].
    AudioListener::setVolume(PlayerPrefs::HasKey(keys::volume) ? PlayerPrefs::GetFloat(keys::volume) : 1.0f);
}

void AudioManager::Start() {
    if (backgroundMusic) {
        SceneObject* holder = scene().CreateObject("Background Music");
        BGMusic = holder;
        auto* src = holder->AddComponent<AudioSource>();
        BGsource = src;
        src->priority = 150;
        src->clip = backgroundMusic;
        src->loop = true;
        src->volume = musicVolume;
        src->spatialBlend = 0.0f;
        src->Play();
    }
    AttachedSource = gameObject().GetComponent<AudioSource>();
    // Called for its side effect: the child source then exists before the first click.
    interfaceSource();
    if (soundButton) showSound(soundIsOn());
}

// Returns the existing source or makes one, so it also works when a sound is requested before
// Start has run.
AudioSource* AudioManager::interfaceSource() {
    if (AudioSource* a = InterfaceSource.get()) return a;
    SceneObject* holder = scene().CreateObject("Interface Sounds", &transform());
    auto* src = holder->AddComponent<AudioSource>();
    src->spatialBlend = 0.0f;
    src->priority = 64;  // a click is never dropped for a far-away sound
    InterfaceSource = src;
    return src;
}

void AudioManager::PlayInterfaceSound(const std::string& name) {
    AudioSource* a = interfaceSource();
    if (!a || !a->isActiveAndEnabled()) return;
    a->pitch = 1.0f;
    for (auto& s : gameSounds)
        if (s.soundName == name && s.sound) a->PlayOneShot(s.sound);
}

void AudioManager::showSound(bool on) {
    if (SceneObject* b = soundButton.get())
        if (auto* img = b->GetComponent<Image>()) img->sprite = on ? soundOn : soundOff;
    if (soundText) soundText->text = on ? "Sounds : On" : "Sounds : Off";
}

void AudioManager::Update() {
    // Switched-off music is turned down to 0 rather than stopped, so it needs no restart when it
    // is switched on again.
    if (backgroundMusic && BGsource) BGsource->volume = soundIsOn() && musicIsOn() ? musicVolume : 0.0f;
    if (AudioSource* a = AttachedSource.get()) a->pitch = Time::timeScale();
}

// AttachedSource is set in Start, hence the component lookup for earlier calls. Entries that share
// a name are all played, since the loop does not stop at the first match.
void AudioManager::PlaySound(const std::string& name, bool sound2D) {
    AudioSource* a = AttachedSource ? AttachedSource.get() : gameObject().GetComponent<AudioSource>();
    if (!a) return;
    // The blend belongs to the shared source, not to the clip, so the latest call sets it for the
    // whole source.
    a->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (auto& s : gameSounds)
        if (s.soundName == name && s.sound) a->PlayOneShot(s.sound);
}

// Sets no loop flag: a clip starts only while the source is idle, so the caller keeps the sound
// going by calling repeatedly. Another clip playing on the same source holds it back too.
void AudioManager::PlaySoundLoop(const std::string& name, bool sound2D) {
    AudioSource* a = AttachedSource ? AttachedSource.get() : gameObject().GetComponent<AudioSource>();
    if (!a) return;
    a->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (auto& s : gameSounds)
        if (s.soundName == name && s.sound && !a->isPlaying()) a->PlayOneShot(s.sound);
}

void AudioManager::PlaySoundAtLocation(const std::string& name, Vec3 location) {
    if (AudioSource* a = AttachedSource.get()) a->spatialBlend = 1.0f;
    for (auto& s : gameSounds)
        if (s.soundName == name && s.sound) AudioSource::PlayClipAtPoint(s.sound, location, 1.0f);
}

void AudioManager::PlayClip(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume) {
    if (!clip) return;
    SceneObject* o = scene().CreateObject("One shot audio");
    o->transform().setPosition(position);
    auto* src = o->AddComponent<AudioSource>();
    src->spatialBlend = 1.0f;
    src->clip = clip;
    src->volume = volume;
    src->Play();
    // The temporary object is destroyed after the clip's length, so callers have nothing to keep
    // or release.
    scene().Destroy(o, clip->length());
}

// The sound switch is tested here and in the overload below, not in PlayInterfaceSound itself.
void AudioManager::PlayButtonSound() {
    if (soundIsOn()) PlayInterfaceSound("Button");
}

void AudioManager::PlayButtonSound(const std::string& name) {
    if (soundIsOn()) PlayInterfaceSound(name);
}

void AudioManager::ToggleSound() {
    const int old = PlayerPrefs::GetInt(keys::soundStatus, 0);
    PlayerPrefs::SetInt(keys::soundStatus, old == 0 ? 1 : 0);
    // The new state is the reverse of the old one. A saved 0 (on) becomes 1, nowOn is false and
    // the listener goes to volume 0; a saved nonzero value becomes 0 and nowOn is true.
    const bool nowOn = old != 0;
    showSound(nowOn);
    AudioListener::setVolume(nowOn ? 1.0f : 0.0f);
}

}  // namespace hm

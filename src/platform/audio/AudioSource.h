#pragma once
// A sound emitter on a scene object: one clip (looping or not) plus any number of one-shots,
// mixed 2D or placed in the world at the object's position. The fields are read again after
// every LateUpdate, so changing volume or pitch mid-play takes effect that frame.
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/scene/Component.h"

namespace hm {

class AudioSource : public Behaviour {
    HM_COMPONENT(AudioSource, Behaviour)
public:
    AudioSource() = default;
    // Copies the settings only; the copy plays nothing until told (or playOnAwake).
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = false;  // plays `clip` each time the source becomes active and enabled
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // speed and pitch together; 0 holds the sound until it rises again
    float spatialBlend = 0.0f;  // 0 2D, 1 3D
    int priority = 128;         // 0 most important .. 256 least (music is usually 150)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    // Starts `clip` from its start (a paused source resumes instead). On a disabled source it
    // logs and does nothing; called while its scene is still being built, it starts when the
    // scene comes up.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever the source plays, with this source's settings and
    // `volumeScale` times its volume; never loops.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // The clip or a one-shot is playing (held by a pitch of 0 or by "pause all" counts;
    // paused by Pause does not).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // Plays `clip` once at a world point on a temporary object ("One shot audio", fully 3D)
    // that destroys itself when the sound has ended. nullptr when there is no scene or clip.
    static SceneObject* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vec3& position,
                                        float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

    // Pushes the fields to the playing voices (the scene's audio system calls it each frame).
    void SyncVoices();

private:
    struct Shot {
        AudioEngine::Handle handle;
        float scale;
    };
    VoiceSettings settingsFor(float volumeScale, bool looping) const;
    void stopVoices();
    void pruneShots();

    AudioEngine::Handle main_ = 0;
    std::vector<Shot> shots_;
    bool paused_ = false;
    bool pendingPlay_ = false;
    bool registered_ = false;
};

}  // namespace hm

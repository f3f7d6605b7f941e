#pragma once
// The mixer side of audio, shared by every scene: the voices that are playing, their
// priorities, the listener, master volume and "pause all". AudioSource and AudioListener are
// the components the game uses; this is what they drive. The output is an AudioBackend
// (OpenAL Soft, or the null backend that keeps time without a device); until one is
// installed the null backend serves.
#include <cstdint>
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Transform.h"

namespace hm {

class AudioClip;

// How one voice should sound, in the game's terms.
struct VoiceSettings {
    float volume = 1.0f;        // 0..1 (clamped)
    float pitch = 1.0f;         // playback speed; at (about) 0 the voice holds where it is
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 plain stereo, 1 placed at `position` in the world
    Vec3 position{0.0f};        // world position (used as far as spatialBlend says)
    float minDistance = 1.0f;   // full volume up to here, then volume falls as minDistance / distance
    float maxDistance = 500.0f;  // no further fall beyond here
    int priority = 128;         // 0 most important, 256 least; the least important gives way
};

class AudioEngine {
public:
    using Handle = std::uint64_t;  // 0: nothing is playing

    // Pitch below this holds a voice (OpenAL takes no pitch of 0).
    static constexpr float kMinPitch = 1e-3f;
    static constexpr float kMaxPitch = 8.0f;

    // Starts `clip`. When every voice is busy, the least important one (the oldest among
    // equals) is stopped if it is no more important than the newcomer; otherwise the new
    // sound is dropped and 0 comes back. Under "pause all" the voice starts paused.
    static Handle Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& s);
    static void Update(Handle h, const VoiceSettings& s);
    // The source's own Pause/UnPause (independent of "pause all" and of a pitch hold).
    static void SetPaused(Handle h, bool paused);
    static void Stop(Handle h);
    // Sounding, or held by a pitch of 0 or by "pause all". False once paused by its source,
    // stopped, finished, or dropped for a more important sound.
    static bool IsPlaying(Handle h);
    static bool Exists(Handle h);
    // Update when the voice still exists (Exists and Update in one look-up); false when gone.
    static bool Sync(Handle h, const VoiceSettings& s);
    static float Time(Handle h);  // seconds into the clip
    static int voiceCount();

    // The ear: world pose of the active AudioListener.
    static void SetListener(const Vec3& position, const Quat& rotation);
    static Vec3 listenerPosition();

    // Master volume, clamped to [0, 1].
    static void SetMasterVolume(float v);
    static float masterVolume();
    // "Pause all audio": pauses every voice that is sounding; voices started meanwhile start
    // paused. Lives across scene loads.
    static void SetPauseAll(bool on);
    static bool pauseAll();

    // Replaces the output; every voice of the previous one is stopped.
    static void Install(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    // Once per frame: releases finished voices.
    static void Frame();
    static void StopAll();
    // Back to the start: null backend, no voices, master volume 1, not paused (tests).
    static void Reset();

    // The backend's view of a voice with these settings, from the current listener.
    static VoiceMix MixFor(const VoiceSettings& s);
};

}  // namespace hm

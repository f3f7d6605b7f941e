#pragma once
// What the audio engine needs of an output: voices that play one clip each. The engine does
// the listener maths itself (relative position, distance attenuation, spatial blend), so a
// backend only places a voice relative to a listener fixed at the origin.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/scene/Transform.h"

namespace hm {

class AudioClip;

// Everything a voice is mixed with. `position` is relative to the listener in the scene's
// frame (x right, y up, z forward); (0, 0, 0) plays centred, like a 2D sound.
struct VoiceMix {
    float gain = 1.0f;   // after master volume is left out (the backend applies that itself)
    float pitch = 1.0f;  // > 0
    bool loop = false;
    Vec3 position{0.0f};
};

class AudioBackend {
public:
    using Voice = std::uint32_t;  // 0: no voice

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // True when sound really comes out (a device opened).
    virtual bool audible() const = 0;
    // Voices that can play at once.
    virtual int maxVoices() const = 0;

    // A voice for `clip`, stopped at its start; 0 when none is free.
    virtual Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) = 0;
    virtual void SetMix(Voice v, const VoiceMix& mix) = 0;
    // Starts or resumes (running) or pauses the voices, all at the same moment. A voice that
    // has finished stays finished.
    virtual void SetRunning(std::span<const Voice> voices, bool running) = 0;
    virtual void DestroyVoice(Voice v) = 0;
    // A non-looping voice that played to its end.
    virtual bool Finished(Voice v) = 0;
    // Seconds into the clip.
    virtual float Position(Voice v) = 0;

    virtual void SetMasterGain(float gain) = 0;
    // Once per frame: housekeeping (releasing buffers of clips nobody holds).
    virtual void Collect() {}
};

}  // namespace hm

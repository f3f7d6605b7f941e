#pragma once
// Audio without a device: plays nothing but keeps each voice's time on the engine's real
// clock, so a clip "ends" after its length (at its pitch) exactly as it would on a device.
// Headless runs and machines without a sound card use it.
#include <unordered_map>

#include "platform/audio/AudioBackend.h"

namespace hm {

class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int maxVoices = 32) : maxVoices_(maxVoices) {}
    const char* name() const override { return "null"; }
    bool audible() const override { return false; }
    int maxVoices() const override { return maxVoices_; }
    Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) override;
    void SetMix(Voice v, const VoiceMix& mix) override;
    void SetRunning(std::span<const Voice> voices, bool running) override;
    void DestroyVoice(Voice v) override;
    bool Finished(Voice v) override;
    float Position(Voice v) override;
    void SetMasterGain(float) override {}

private:
    struct State {
        double length = 0.0;
        double position = 0.0;
        double lastTime = 0.0;
        float pitch = 1.0f;
        bool loop = false;
        bool running = false;
        bool started = false;
    };
    void settle(State& s);

    int maxVoices_;
    Voice next_ = 1;
    std::unordered_map<Voice, State> voices_;
};

}  // namespace hm

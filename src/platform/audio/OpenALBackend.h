#pragma once
// Audio through OpenAL Soft. The listener stays at the origin; the engine hands every voice a
// listener-relative position and its own distance attenuation, so OpenAL's distance model is
// switched off (rolloff 0) and 2D and 3D voices mix the same way. One buffer per clip,
// uploaded when the clip is first played and released when no one holds the clip.
#include <AL/alc.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"


namespace hm {

class OpenALBackend : public AudioBackend {
public:
    // Opens `device` (empty: the default output). nullptr, with the reason in `error`, when no
    // device opens; OpenAL's and ALSA's own complaints go to the log at debug level.
    static std::unique_ptr<OpenALBackend> Open(const std::string& device, std::string& error);
    ~OpenALBackend() override;

    const char* name() const override { return "openal"; }
    bool audible() const override { return true; }
    int maxVoices() const override { return static_cast<int>(sources_.size()); }
    Voice CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) override;
    void SetMix(Voice v, const VoiceMix& mix) override;
    void SetRunning(std::span<const Voice> voices, bool running) override;
    void DestroyVoice(Voice v) override;
    bool Finished(Voice v) override;
    float Position(Voice v) override;
    void SetMasterGain(float gain) override;
    void Collect() override;

    const std::string& deviceName() const { return deviceName_; }

private:
    OpenALBackend() = default;
    struct Buffer {
        unsigned id = 0;
        std::weak_ptr<const AudioClip> clip;
        int users = 0;
    };
    struct Slot {
        unsigned source = 0;
        std::uint64_t clipId = 0;  // 0: free
    };
    Slot* slot(Voice v);
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    std::vector<Slot> sources_;
    std::vector<Voice> free_;
    std::unordered_map<std::uint64_t, Buffer> buffers_;
};

}  // namespace hm

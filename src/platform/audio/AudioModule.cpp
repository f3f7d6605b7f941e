/*
 * Chooses the backend that AudioEngine plays through and hands the engine its cleanup at the end
 * of each frame.
 */
#include "platform/audio/AudioModule.h"

#include <spdlog/spdlog.h>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALBackend.h"

namespace hm {

AudioModule::AudioModule(const Options& o) {
    if (o.headless) {
        AudioEngine::Install(std::make_unique<NullAudioBackend>());
        return;
    }
    std::string error;
    // A null result is not fatal: the reason is logged, the null backend takes over and audible_
    // stays false.
    auto al = OpenALBackend::Open(o.device, error);
    if (!al) {
        spdlog::warn("audio: {}; the game runs without sound", error);
        AudioEngine::Install(std::make_unique<NullAudioBackend>());
        return;
    }
    // The name is read before the move below empties `al`.
    spdlog::info("audio: OpenAL Soft on \"{}\"", al->deviceName());
    AudioEngine::Install(std::move(al));
    audible_ = true;
}

void AudioModule::EndFrame() { AudioEngine::Frame(); }

void AudioModule::Shutdown() {
    // Back to the null backend: this closes the device.
    AudioEngine::Install(nullptr);
    audible_ = false;
}

}  // namespace hm

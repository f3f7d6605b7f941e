#pragma once
// The audio backend as an engine module: opens the output when installed (OpenAL Soft in a
// window run, the null backend headless), releases finished voices at the end of each frame,
// and closes the device at shutdown. When no device opens the game carries on silently on the
// null backend, with one log line saying so.
#include <string>

#include "platform/engine/Engine.h"

namespace hm {

class AudioModule : public EngineModule {
public:
    struct Options {
        bool headless = false;
        std::string device;  // empty: the default output
    };
    explicit AudioModule(const Options& options);
    const char* name() const override { return "audio"; }
    void EndFrame() override;
    void Shutdown() override;

    // True when a device opened and sound really comes out.
    bool audible() const { return audible_; }

private:
    bool audible_ = false;
};

}  // namespace hm

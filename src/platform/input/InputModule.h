#pragma once
// The input backend: starts each frame's input state, plays the installed input script, and
// turns SDL keyboard, mouse, touch and game controller events (handed out by the window
// backend) into Input's state. Headless runs get it too, for the script.
#include <map>

#include "platform/engine/Engine.h"

union SDL_Event;
struct _SDL_GameController;

namespace hm {

class InputModule : public EngineModule {
public:
    // `devices`: open game controllers (needs SDL's controller subsystem; windowed runs).
    explicit InputModule(bool devices);
    ~InputModule() override;

    const char* name() const override { return "input"; }
    void BeginFrame() override;
    void Shutdown() override;

    // One SDL event (public for tests, which feed synthetic events).
    void HandleEvent(const SDL_Event& e);

private:
    int subscription_ = 0;
    bool devices_ = false;
    std::map<long long, int> fingers_;  // SDL finger id -> pointer id (1 and up)
    std::map<int, _SDL_GameController*> pads_;
};

}  // namespace hm

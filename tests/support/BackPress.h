#pragma once
// Presses Back as the window hands it over: an SDL key event for Escape (the desktop) or
// AC_BACK (what SDL gives for a phone's back key), down on one frame and up on the next.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SdlEvents.h"

namespace hm::test {

struct BackKeyCase {
    SDL_Scancode code;
    const char* name;
};
inline const BackKeyCase kBackKeys[] = {{SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_AC_BACK, "phone back"}};

// An engine module after the input module: it hands out one planned event at the start of
// each frame, as the window backend does.
class BackPresser : public EngineModule {
public:
    const char* name() const override { return "back presser"; }
    void BeginFrame() override {
        if (queue_.empty()) return;
        for (const Planned& p : queue_.front()) {
            SDL_Event e{};
            e.type = p.down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = p.code;
            SdlEvents::Dispatch(e);
        }
        queue_.erase(queue_.begin());
    }
    // A press on the next frame and the release on the one after.
    void Press(SDL_Scancode code) {
        queue_.push_back({{code, true}});
        queue_.push_back({{code, false}});
        Engine::instance().Step(2, 1.0f / 60.0f);
    }
    // `times` presses and releases all handed over on the next frame, as a slow frame gets a
    // quick double press.
    void PressInOneFrame(SDL_Scancode code, int times) {
        std::vector<Planned> frame;
        for (int i = 0; i < times; ++i) {
            frame.push_back({code, true});
            frame.push_back({code, false});
        }
        queue_.push_back(std::move(frame));
        Engine::instance().Step(1, 1.0f / 60.0f);
    }

    static BackPresser& Install() {
        auto m = std::make_shared<BackPresser>();
        Engine::instance().AddModule(m);
        return *m;
    }

private:
    struct Planned {
        SDL_Scancode code;
        bool down;
    };
    std::vector<std::vector<Planned>> queue_;  // what each coming frame hands over
};

}  // namespace hm::test

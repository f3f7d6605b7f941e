/*
 * Turns SDL window and app events into AppEvents and calls the subscribers with them. The first
 * Subscribe hooks one listener into SdlEvents; from then on each dispatched SDL event goes through
 * Translate and, if it matches, on to Post. Post can also be called directly, with no SDL event
 * behind it.
 */
#include "platform/engine/AppLifecycle.h"

#include <SDL.h>
#include <spdlog/spdlog.h>
#include <vector>

#include "platform/engine/SdlEvents.h"

namespace hm {

const char* ToString(AppEvent e) {
    switch (e) {
        case AppEvent::FocusLost: return "focus lost";
        case AppEvent::FocusGained: return "focus gained";
        case AppEvent::Minimised: return "minimised";
        case AppEvent::Restored: return "restored";
        case AppEvent::WillEnterBackground: return "will enter background";
        case AppEvent::DidEnterForeground: return "did enter foreground";
    }
    return "?";
}

namespace AppLifecycle {

namespace {
struct Entry {
    int id;
    Handler h;
};
struct State {
    std::vector<Entry> entries;
    int nextId = 1;
    // Set by the first subscription and not cleared by Unsubscribe, so a second SDL listener is
    // not added, which would post every event twice.
    bool listening = false;
};
State& st() {
    static State s;
    return s;
}
}  // namespace

bool Translate(const SDL_Event& e, AppEvent* out) {
    AppEvent a;
    if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: a = AppEvent::FocusLost; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: a = AppEvent::FocusGained; break;
            case SDL_WINDOWEVENT_MINIMIZED: a = AppEvent::Minimised; break;
            case SDL_WINDOWEVENT_RESTORED: a = AppEvent::Restored; break;
            default: return false;
        }
    } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        a = AppEvent::WillEnterBackground;
    } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        a = AppEvent::DidEnterForeground;
    } else {
        return false;
    }
    // `out` may be null when the caller only wants to know whether the event matches.
    if (out) *out = a;
    return true;
}

int Subscribe(Handler h) {
    State& s = st();
    if (!s.listening) {
        s.listening = true;
        SdlEvents::Subscribe([](const SDL_Event& e) {
            AppEvent a;
            if (Translate(e, &a)) Post(a);
        });
    }
    s.entries.push_back({s.nextId, std::move(h)});
    return s.nextId++;
}

void Unsubscribe(int id) { std::erase_if(st().entries, [id](const Entry& e) { return e.id == id; }); }

void Post(AppEvent e) {
    spdlog::info("app: {}", ToString(e));
    // Handlers run from a copy, so one may subscribe or unsubscribe during the call; a handler
    // removed midway still hears this event.
    auto copy = st().entries;
    for (auto& en : copy) en.h(e);
}

}  // namespace AppLifecycle

}  // namespace hm

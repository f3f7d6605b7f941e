/*
 * Keeps handlers in subscription order and calls each one with every dispatched event.
 */
#include "platform/engine/SdlEvents.h"

#include <SDL.h>
#include <vector>

namespace hm::SdlEvents {

namespace {
struct Entry {
    int id;
    Handler h;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}
int nextId = 1;
}  // namespace

int Subscribe(Handler h) {
    entries().push_back({nextId, std::move(h)});
    return nextId++;
}

void Unsubscribe(int id) { std::erase_if(entries(), [id](const Entry& e) { return e.id == id; }); }

void Dispatch(const SDL_Event& e) {
    // A copy, so handlers may subscribe or unsubscribe during the call without invalidating this
    // loop.
    auto copy = entries();
    for (auto& en : copy) en.h(e);
}

}  // namespace hm::SdlEvents

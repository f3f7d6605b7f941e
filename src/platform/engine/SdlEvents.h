#pragma once
// The window backend pumps SDL's event queue once per frame and hands every event to the
// subscribers (input, user interface) in subscription order.
#include <functional>

union SDL_Event;

namespace hm::SdlEvents {

using Handler = std::function<void(const SDL_Event&)>;
int Subscribe(Handler h);
void Unsubscribe(int id);
void Dispatch(const SDL_Event& e);

}  // namespace hm::SdlEvents

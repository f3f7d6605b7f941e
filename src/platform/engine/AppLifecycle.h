#pragma once
// The program's place on the screen as the game sees it: the window lost or got the focus, was
// minimised or restored, and (on a phone) the app is about to go to the background or came
// back. The window backend's SDL events are translated here, so the game never reads SDL.
#include <functional>

union SDL_Event;

namespace hm {

enum class AppEvent { FocusLost, FocusGained, Minimised, Restored, WillEnterBackground, DidEnterForeground };

const char* ToString(AppEvent e);

namespace AppLifecycle {

using Handler = std::function<void(AppEvent)>;
// Subscribers hear every event, in subscription order. The first subscription also starts
// listening to the SDL event pump.
int Subscribe(Handler h);
void Unsubscribe(int id);
// Sends an event to the subscribers (the SDL translation and tests use it).
void Post(AppEvent e);
// The SDL event as an AppEvent; false for every other event.
bool Translate(const SDL_Event& e, AppEvent* out);

}  // namespace AppLifecycle

}  // namespace hm

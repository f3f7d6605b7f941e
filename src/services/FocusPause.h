#pragma once
// What the game does when it loses the player's attention: the window loses the focus, is
// minimised, or the app goes to the background. A running level opens its pause panel exactly
// as the pause button does, and all audio pauses; coming back shows the paused level, never a
// level that ran on unseen. Menus keep their state. Going to the background also flushes the
// saved progress. Installed once for the whole run.
#include "platform/engine/AppLifecycle.h"

namespace hm {

class FocusPause {
public:
    static void Install();
    static void Uninstall();
    static void Handle(AppEvent e);
    // The game is out of sight or out of focus.
    static bool away() { return away_; }

private:
    static inline int subscription_ = 0;
    static inline bool away_ = false;
};

}  // namespace hm

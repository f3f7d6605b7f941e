#pragma once
// Where the interface may lie on the screen: clear of what the display hides (a phone's
// cut-out and rounded corners, a desktop's task bar: from the platform when it says), of a
// margin the player sets for a screen that hides more, and of an ad strip while one is shown.
// Canvases lay their reference layout out inside it.
#include "platform/ui/Rect.h"

namespace hm {

struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};

class SafeArea {
public:
    // What the display hides, in screen pixels.
    static void SetDeviceInsets(const Insets& pixels);
    static const Insets& deviceInsets();
    // The player's margin on every side, in reference units (0: none).
    static void SetPlayerMargin(float units);
    static float playerMargin();
    // A strip along the top for an ad, in reference units of the whole screen (0: none).
    static void SetTopStrip(float units);
    static float topStrip();

    // Screen pixels per reference unit with the whole screen in use (how the ad strip is drawn).
    static float ScreenScale();
    // The rectangle left for the interface in screen pixels (bottom-left origin), below the ad
    // strip unless `belowStrip` is false (the ad's own canvas).
    static Rect ScreenRect(bool belowStrip = true);
    // Bumped at every change, so layouts that hold can tell.
    static unsigned version();

    static void Reset();
};

}  // namespace hm

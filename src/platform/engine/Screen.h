#pragma once
// The drawable size in pixels. Headless runs keep the 1280x720 default so the layout of the
// user interface is the same as in a window of that size.
namespace hm {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static bool fullScreen() { return fullScreen_; }
    // Set by the window backend when the window opens or is resized.
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    static void SetFullScreenFlag(bool on) { fullScreen_ = on; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline bool fullScreen_ = false;
};

}  // namespace hm

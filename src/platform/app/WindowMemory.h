#pragma once
// The window comes back as the player left it: its size (while windowed) and whether it was
// fullscreen are kept in the preference store as they change, and read before the window opens.
#include "platform/engine/Engine.h"

namespace hm {

struct WindowOptions;

class WindowMemory : public EngineModule {
public:
    static constexpr const char* kWidthKey = "windowWidth";
    static constexpr const char* kHeightKey = "windowHeight";
    static constexpr const char* kFullscreenKey = "windowFullscreen";
    static constexpr int kMinSize = 320;
    static constexpr int kMaxSize = 16384;

    // The saved size and fullscreen state into `o`; a size out of range is left alone.
    static void Restore(WindowOptions& o);

    WindowMemory();
    ~WindowMemory() override;
    const char* name() const override { return "window memory"; }
    void EndFrame() override;

private:
    int subscription_ = 0;
    int fullscreen_ = -1;  // as last saved
};

}  // namespace hm

/*
 * Carries the window size and fullscreen state between runs through PlayerPrefs. Restore reads
 * them into the window options; a live WindowMemory then saves sizes from resize events and
 * compares the fullscreen state at the end of each frame.
 */
#include "platform/app/WindowMemory.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include "platform/engine/Screen.h"
#include "platform/engine/SdlEvents.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GlRenderer.h"

namespace hm {

void WindowMemory::Restore(WindowOptions& o) {
    const int w = PlayerPrefs::GetInt(kWidthKey, 0), h = PlayerPrefs::GetInt(kHeightKey, 0);
    // Both sides must be in range or neither is used. Two zeros mean nothing was saved, so that
    // case passes without a warning.
    if (w >= kMinSize && h >= kMinSize && w <= kMaxSize && h <= kMaxSize) {
        o.width = w;
        o.height = h;
    } else if (w != 0 || h != 0) {
        spdlog::warn("window: the saved size {}x{} is out of range; opening at {}x{}", w, h, o.width, o.height);
    }
    // Without a saved value the caller's own choice stands.
    o.fullscreen = PlayerPrefs::GetInt(kFullscreenKey, o.fullscreen ? 1 : 0) != 0;
}

WindowMemory::WindowMemory() {
    fullscreen_ = Screen::fullScreen() ? 1 : 0;
    subscription_ = SdlEvents::Subscribe([](const SDL_Event& e) {
        if (e.type != SDL_WINDOWEVENT || e.window.event != SDL_WINDOWEVENT_RESIZED) return;
        // A fullscreen window has the display's size: the windowed size is what comes back.
        if (Screen::fullScreen()) return;
        const int w = e.window.data1, h = e.window.data2;
        if (w < kMinSize || h < kMinSize) return;
        PlayerPrefs::SetInt(kWidthKey, w);
        PlayerPrefs::SetInt(kHeightKey, h);
    });
}

WindowMemory::~WindowMemory() { SdlEvents::Unsubscribe(subscription_); }

void WindowMemory::EndFrame() {
    const int on = Screen::fullScreen() ? 1 : 0;
    // Writes to the store only when the state has changed, not every frame.
    if (on == fullscreen_) return;
    fullscreen_ = on;
    PlayerPrefs::SetInt(kFullscreenKey, on);
}

}  // namespace hm

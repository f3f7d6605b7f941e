#pragma once
// The short notice the desktop shows after a share ("Copied to the clipboard"): a pill of
// text near the bottom of the screen, above everything, for a couple of seconds of real time
// (it goes on showing while the game is paused).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/scene/Object.h"

namespace hm {

class SceneObject;

class NoticeToast : public EngineModule, public std::enable_shared_from_this<NoticeToast> {
public:
    static constexpr int kOrder = 980;
    static constexpr double kSeconds = 2.5;

    const char* name() const override { return "notices"; }
    void BeginFrame() override;
    void Shutdown() override;

    // Replaces any notice on screen.
    void Show(const std::string& text);
    // A handler for OsServices::SetNoticeHandler; does nothing once this module is gone.
    std::function<void(const std::string&)> Handler();

    SceneObject* current() const { return toast_.get(); }

private:
    void remove();
    Ref<SceneObject> toast_;
    double until_ = 0.0;
};

}  // namespace hm

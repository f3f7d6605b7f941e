/*
 * Polls the camera's mode instead of being told of changes: LateUpdate compares it with the last
 * one seen, shows the panel on a difference and then counts down to hide it.
 */
#include "camera/CameraModeLabel.h"

#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace hm {

std::string CameraModeLabel::NameOf(CameraController::Mode m) {
    switch (m) {
        case CameraController::Mode::Fixed: return "Cab view";
        case CameraController::Mode::SmoothFollow: return "Chase camera";
        case CameraController::Mode::MouseOrbit: return "Orbit camera";
    }
    return "";
}

void CameraModeLabel::Start() {
    // Taking the mode as already seen keeps the label from popping up when the scene starts in
    // another mode than the default.
    if (CameraController* c = controller.get()) last_ = c->mode;
    if (SceneObject* p = panel.get()) p->SetActive(false);
}

void CameraModeLabel::LateUpdate() {
    CameraController* c = controller.get();
    if (!c) return;
    if (c->mode != last_) {
        last_ = c->mode;
        // Another change while the label is up restarts the full time.
        left_ = showSeconds;
        if (Text* t = label.get()) t->text = NameOf(last_);
        if (SceneObject* p = panel.get()) p->SetActive(true);
    } else if (left_ > 0.0f) {
        // Real time: the label also goes away over a paused game.
        left_ -= Time::unscaledDeltaTime();
        if (left_ <= 0.0f)
            if (SceneObject* p = panel.get()) p->SetActive(false);
    }
}

}  // namespace hm

#pragma once
// Says which camera is on for a moment after it changes ("Chase camera", "Orbit camera",
// "Cab view"), so a press of C or of the camera button never leaves the player guessing.
#include <string>

#include "camera/CameraController.h"
#include "platform/scene/Component.h"

namespace hm {

class Text;

class CameraModeLabel : public Behaviour {
    HM_COMPONENT(CameraModeLabel, Behaviour)
public:
    Ref<CameraController> controller;
    Ref<SceneObject> panel;  // shown while the label is up
    Ref<Text> label;
    float showSeconds = 1.5f;

    static std::string NameOf(CameraController::Mode m);
    void Start() override;
    void LateUpdate() override;

private:
    CameraController::Mode last_ = CameraController::Mode::SmoothFollow;
    float left_ = 0.0f;
};

}  // namespace hm

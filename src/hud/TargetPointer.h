#pragma once
// A pointer at the top of the screen that turns toward what the driven vehicle's arrows point
// at, as seen from the camera: up is ahead, down behind. Shown while one of them is. From the
// cab the arrows over the roof would fill the top of the view: there the pointer alone guides.
#include "platform/scene/Component.h"

namespace hm {

class CameraController;
class GameManager;

class TargetPointer : public Behaviour {
    HM_COMPONENT(TargetPointer, Behaviour)
public:
    Ref<GameManager> gm;
    Ref<SceneObject> root;    // the pointer's disc
    Ref<SceneObject> needle;  // turned about the screen's normal
    Ref<CameraController> camera;  // in the cab view the arrows over the roof are not drawn

    // After the arrows and the camera have turned this frame.
    void LateUpdate() override;
    // Degrees clockwise on screen from straight up; valid while shown.
    float shownAngle() const { return angle_; }

private:
    float angle_ = 0.0f;
};

}  // namespace hm

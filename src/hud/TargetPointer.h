#pragma once
// A pointer at the top of the screen that turns toward the guide's aim, as seen from the
// camera: up is ahead. Shown while there is one. Once the aim lies outside the view, the needle
// lies flat toward the shorter turn and a bent arrow at that edge of the screen says the same:
// "behind" alone would not say which way to turn. It also draws the guide's arrow over the cab
// (and no other); from the cab those arrows would fill the top of the view: there the pointer
// alone guides. With the field to work, the aim is its nearest patch still to do, and no TURN
// card shows while some patch to work is on the screen.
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
    Ref<SceneObject> turnLeft, turnRight;  // the bent arrows at the screen's edges

    // After the arrows and the camera have turned this frame.
    void LateUpdate() override;
    // Degrees clockwise on screen from straight up; valid while shown.
    float shownAngle() const { return angle_; }
    // -1: turn left, 1: turn right, 0: the target is in view (or none is shown).
    int shownTurn() const { return turn_; }
    // The field patch aimed at while no arrow is shown, or null.
    Transform* shownPatch() const { return patch_.get(); }

private:
    void showTurn(int turn);
    Ref<Transform> patch_;

    float angle_ = 0.0f;
    int turn_ = 0;
};

}  // namespace hm

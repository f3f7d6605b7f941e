#pragma once
// A pointer at the top of the screen that turns toward what the driven vehicle's arrows point
// at, as seen from the camera: up is ahead. Shown while one of them is. Once that lies outside
// the view, the needle lies flat toward the shorter turn and a bent arrow at that edge of the
// screen says the same: "behind" alone would not say which way to turn. From the cab the
// arrows over the roof would fill the top of the view: there the pointer alone guides.
// With no arrow shown while the level wants a field worked (its route done, or the player off
// it), the pointer aims at the nearest patch of that field still to work, so a player who has
// driven past the field's end is brought back to it.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Camera;
class CameraController;
class Crop_Entities;
class Field_Controller;
class GameManager;
class LevelGoals;

class TargetPointer : public Behaviour {
    HM_COMPONENT(TargetPointer, Behaviour)
public:
    Ref<GameManager> gm;
    Ref<SceneObject> root;    // the pointer's disc
    Ref<SceneObject> needle;  // turned about the screen's normal
    Ref<CameraController> camera;  // in the cab view the arrows over the roof are not drawn
    Ref<SceneObject> turnLeft, turnRight;  // the bent arrows at the screen's edges

    void Start() override;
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
    // The nearest patch still to work of the field the level wants worked now by vehicle `v`
    // (null when it wants none); `anyInView`: some such patch is on the screen.
    Transform* fieldPatch(int v, const Vec3& from, const Camera* cam, bool* anyInView);

    Ref<LevelGoals> script_;
    Ref<Field_Controller> field_;             // whose patches are listed below
    std::vector<Ref<Crop_Entities>> patches_;
    Ref<Transform> patch_;

    float angle_ = 0.0f;
    int turn_ = 0;
};

}  // namespace hm

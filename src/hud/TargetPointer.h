#pragma once
// A pointer at the top of the screen that turns toward the guide's aim, as seen from the
// camera: up is ahead. Shown while there is one. Once the aim lies outside the view, the needle
// lies flat toward the shorter turn and a bent arrow at that edge of the screen says the same.
// Well behind, a plain left or right had players turn and circle it with the arrow still on
// "left": there the needle points down on the side of the shorter turn and the card at that
// edge reads TURN BACK with a U-turn (a side alone says which way; "behind" alone would not).
// It also draws the guide's arrow over the cab
// (and no other); from the cab those arrows would fill the top of the view: there the pointer
// alone guides. With the field to work, the aim is its nearest patch still to do, and no TURN
// card shows while some patch to work is on the screen.
// Under the disc a label names the aim and how far it is ("Farm shop · 120 m"). A banner up
// over a TURN card or the label takes the place: they wait until it goes (while it is up the
// banner holds the wheel and says what to do; the needle keeps turning).
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace hm {

class CameraController;
class GameManager;
class Text;

class TargetPointer : public Behaviour {
    HM_COMPONENT(TargetPointer, Behaviour)
public:
    Ref<GameManager> gm;
    Ref<SceneObject> root;    // the pointer's disc
    Ref<SceneObject> needle;  // turned about the screen's normal
    Ref<CameraController> camera;  // in the cab view the arrows over the roof are not drawn
    Ref<SceneObject> turnLeft, turnRight;  // the bent arrows at the screen's edges
    Ref<SceneObject> turnBackLeft, turnBackRight;  // the U-turns there, for an aim well behind
    Ref<SceneObject> labelPlate;           // under the disc ...
    Ref<Text> label;                       // ... what the aim is and how far
    std::vector<Ref<SceneObject>> banners;  // what the cards and the label give way to
    std::vector<Ref<SceneObject>> besides;  // what the label widens up to and never over (AUTO)

    // "Farm shop · 120 m", "Farm shop: gate 2 of 5 · 45 m", "Gate 2 of 5 · 45 m".
    static std::string Label(const std::string& place, int gate, int gates, float metres);

    // After the arrows and the camera have turned this frame.
    void LateUpdate() override;
    // Degrees clockwise on screen from straight up; valid while shown.
    float shownAngle() const { return angle_; }
    // -1: turn left, 1: turn right, 0: the target is in view (or none is shown).
    int shownTurn() const { return turn_; }
    // Whether the turn shown is a turn back: the aim lies well behind the view.
    bool shownBehind() const { return behind_; }
    // The field patch aimed at while no arrow is shown, or null.
    Transform* shownPatch() const { return patch_.get(); }

private:
    void showTurn(int turn, bool behind);
    bool underBanner(SceneObject* o) const;
    void showLabel(bool shown);
    void fitLabel();
    std::string labelText_;
    Vec2 fittedFor_{-1.0f, -1.0f};  // the canvas width and text scale the plate was sized for
    Ref<Transform> patch_;

    float angle_ = 0.0f;
    int turn_ = 0;
    bool behind_ = false;
};

}  // namespace hm

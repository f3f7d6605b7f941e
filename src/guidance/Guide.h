#pragma once
// The one answer to "where to now": read from the level script's goal (the same goal the
// autopilot drives from) and the route, once a frame, before anything that shows a direction.
// The HUD's pointer and TURN card, the arrow over the cab and the beam in the world all take
// their target from here, so they cannot disagree.
//   - the implement the goal wants and the vehicle lacks: its pick-up point;
//   - the route still ahead: its current gate;
//   - the field still to work: its nearest patch still to do;
//   - a spot or zone to drive to: that, marked by the beam.
#include <vector>

#include "platform/scene/Component.h"

namespace hm {

class Camera;
class Crop_Entities;
class Field_Controller;
class GameManager;
class LevelGoals;
class PathSystem;

class Guide : public Behaviour {
    HM_COMPONENT(Guide, Behaviour)
public:
    enum class Kind { None, Pickup, Gate, Field, Spot };

    Ref<GameManager> gm;
    Ref<SceneObject> beam;  // stands over a spot or zone, which have no marker of their own

    static Guide* instance();

    void Start() override;
    void LateUpdate() override;

    Kind kind() const { return kind_; }
    // What the driven vehicle should head for now, or null.
    Transform* aim() const { return aim_.get(); }
    // With a field to work: whether any patch still to work is on the screen.
    bool fieldInView() const { return fieldInView_; }
    // The arrow over the vehicle that points at the aim (the route's or the target arrow), or null.
    SceneObject* arrow() const { return arrow_.get(); }

private:
    void resolve();
    void show();
    Transform* nearestPatch(Field_Controller& f, const Vec3& from, const Camera* cam);

    static inline Ref<Guide> _instance;
    Ref<LevelGoals> script_;
    Ref<Field_Controller> field_;
    std::vector<Ref<Crop_Entities>> patches_;
    Kind kind_ = Kind::None;
    Ref<Transform> aim_;
    Ref<SceneObject> arrow_;
    bool fieldInView_ = false;
};

}  // namespace hm

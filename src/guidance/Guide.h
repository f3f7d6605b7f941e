#pragma once
// The one answer to "where to now": read from the level script's goal (the same goal the
// autopilot drives from) and the route, once a frame, before anything that shows a direction.
// The HUD's pointer and TURN card, the arrow over the cab and the beam in the world all take
// their target from here, so they cannot disagree.
//   - the implement the goal wants and the vehicle lacks: its pick-up point;
//   - the route still ahead: its current gate;
//   - the field still to work: its nearest patch still to do;
//   - a spot or zone to drive to: that.
// The beam stands over every aim (a field's only from afar), and the aim has a name and a
// distance for the pointer under the clock.
#include <string>
#include <vector>

#include "farming/LevelGoals.h"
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
    Ref<SceneObject> beam;  // the marker seen from afar: stands over the aim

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
    // Where the aim leads, as the screen names it: the place ("Farm shop", "Corn field",
    // "Spraying Machine"), for a gate the place its route leads to ("" if none is known).
    const std::string& place() const { return place_; }
    // For a gate: its number along its route and the route's gates (pick-up points not
    // counted); 0 otherwise.
    int gate() const { return gate_; }
    int gates() const { return gates_; }
    // Flat metres from the driven vehicle to the aim.
    float distance() const { return distance_; }

    // A level object's name as a player reads it: "LoadingBay" is "Loading bay".
    static std::string PlaceName(const std::string& objectName);
    // An implement as the banners name it ("Clearing Machine"); "" for no implement.
    static const char* ImplementName(MachineType t);

private:
    void resolve();
    void name();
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
    ScriptGoal goal_;
    Ref<Transform> named_;  // the aim `place_` was worked out for
    Kind namedKind_ = Kind::None;
    std::string place_;
    int gate_ = 0, gates_ = 0;
    float distance_ = 0.0f;
};

}  // namespace hm

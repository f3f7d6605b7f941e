#pragma once
// The built-in driver. It presses the buttons a player presses (the mission panel, banner
// acknowledgements, the working switch), and drives the vehicle through its controls from
// what the level script wants now (its goal): to the implement, along the route, to a spot,
// or over the field in straight passes with headland turns. It knows no script type. A player
// feature too: the HUD's "Auto" button hands the vehicle to it and takes it back.
#include <string>
#include <vector>

#include "farming/scripts/LevelScript.h"
#include "platform/scene/Component.h"

namespace hm {

struct AutopilotTuning;
class Button;
class Farm_Machinery;
class Field_Controller;
class PlayerDriver;
class Text;
class VehicleController;

class Autopilot : public Behaviour {
    HM_COMPONENT(Autopilot, Behaviour)
public:
    // Set from the command line: the driver plays the level from the start.
    static inline bool fromStart = false;

    bool driving = false;
    Ref<Text> buttonLabel;
    // What it presses: the mission's START, each banner slot's OK, the working switch.
    Ref<Button> startButton;
    std::vector<Ref<Button>> bannerOk;
    Ref<Button> workButton;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void Toggle();

private:
    void pressButtons();
    static bool press(const Ref<Button>& b);
    // The running level's script, kept between frames and looked up again only once lost.
    LevelScriptBase* script();
    void play(VehicleController& car, Farm_Machinery& fm, const ScriptGoal& goal);
    void playPhased(VehicleController& car, Farm_Machinery& fm, const ScriptGoal& goal);
    bool switchOn(VehicleController& car, Farm_Machinery& fm);
    // Drives to the next waypoint of the route; false when there is none to reach.
    bool followRoute(VehicleController& car);
    void workField(VehicleController& car, Field_Controller& field);
    // Drives to the implement's pick-up point (dropping a wrong one first); true once it is mounted.
    bool fetchImplement(VehicleController& car, Farm_Machinery& fm, MachineType need);
    void planPasses(const Field_Controller& field, const Vec3& from);
    // Follows the polyline `path_`; true once its end is reached.
    bool follow(VehicleController& car, float cruise);
    void steerTo(VehicleController& car, const Vec3& target, float speed);
    static void stop(VehicleController& car);
    // Takes the vehicle from its player driver (and gives the one it held before back).
    void seat(SceneObject* vehicle);
    void release();
    void forgetPlan();

    // Where a phased goal stands.
    enum class Phase { ToImplement, SwitchOn, Route, Field, Done };
    Phase phase_ = Phase::ToImplement;
    const AutopilotTuning* tune_ = nullptr;
    Ref<LevelScriptBase> script_;
    float scriptSearchWait_ = 0.0f;
    Ref<SceneObject> seated_;
    std::vector<Vec3> path_;
    size_t segment_ = 0;
    float uiWait_ = 0.0f;
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
    float switchWait_ = 0.0f;
    Ref<Field_Controller> working_;
};

}  // namespace hm

#pragma once
// The built-in driver. It presses the buttons a player presses (the mission panel, banner
// acknowledgements, the working switch), and drives the vehicle through its controls: to the
// implement the level asks for, along the route, then over the field in straight passes with
// headland turns until the objective is met. A player feature too: the HUD's "Auto" button
// hands the vehicle to it and takes it back.
#include <string>
#include <vector>

#include "farming/FarmTypes.h"
#include "platform/scene/Component.h"

namespace hm {

class Farm_Machinery;
class Field_Controller;
class L1_Script;
class Text;
class VehicleController;

class Autopilot : public Behaviour {
    HM_COMPONENT(Autopilot, Behaviour)
public:
    // Set from the command line: the driver plays the level from the start.
    static inline bool fromStart = false;

    bool driving = false;
    Ref<Text> buttonLabel;

    static void RegisterMessages(MessageTable& t);
    void Start() override;
    void Update() override;
    void Toggle();

    enum class Phase { ToImplement, SwitchOn, Route, ToField, Working, Done };
    Phase phase() const { return phase_; }

private:
    void pressButtons();
    bool press(const std::string& path);
    void drive(VehicleController& car, Farm_Machinery& fm);
    void spray(VehicleController& car, Farm_Machinery& fm, class Spraying_Level& s);
    void level1(VehicleController& car, Farm_Machinery& fm, class Level1& s);
    bool switchOn(VehicleController& car, Farm_Machinery& fm);
    // Drives to the next waypoint of the route; false when there is none to reach.
    bool followRoute(VehicleController& car);
    void workField(VehicleController& car, Field_Controller& field);
    // Drives to the implement's pick-up point; true once it is mounted.
    bool fetchImplement(VehicleController& car, Farm_Machinery& fm, MachineType need);
    void planPasses(const Field_Controller& field, const Vec3& from);
    // Follows the polyline `path_`; true once its end is reached.
    bool follow(VehicleController& car, float cruise);
    void steerTo(VehicleController& car, const Vec3& target, float speed);
    void release();

    Phase phase_ = Phase::ToImplement;
    std::vector<Vec3> path_;
    size_t segment_ = 0;
    float uiWait_ = 0.0f;
    float stuckFor_ = 0.0f;
    float reverseFor_ = 0.0f;
    float switchWait_ = 0.0f;
    bool planned_ = false;
    Ref<Field_Controller> working_;
};

}  // namespace hm

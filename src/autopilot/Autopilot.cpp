#include "autopilot/Autopilot.h"
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "loaders/AutopilotTuning.h"
#include "controls/PlayerDriver.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "guidance/PathSystem.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {
constexpr float kFallbackLockDegrees = 35.0f;  // full lock of a vehicle without tuning
constexpr float kRowTolerance = 0.5f;          // metres: patches this close across share a row
constexpr int kTurnPoints = 8;                 // points on each headland half circle
constexpr float kHalfTurn = 3.14159f;          // radians

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }
}  // namespace

void Autopilot::RegisterMessages(MessageTable& t) { t.add("Toggle", &Autopilot::Toggle); }

void Autopilot::Start() {
    if (fromStart) driving = true;
    if (buttonLabel) buttonLabel->text = driving ? "AUTO ON" : "AUTO";
}

void Autopilot::Toggle() {
    driving = !driving;
    // Taken back and handed over again, it looks afresh at where the player left things.
    forgetPlan();
    if (!driving) release();
    if (buttonLabel) buttonLabel->text = driving ? "AUTO ON" : "AUTO";
}

void Autopilot::seat(SceneObject* vehicle) {
    if (vehicle == seated_.get()) return;
    if (SceneObject* before = seated_.get()) {
        PlayerDriver::Seat(*before, true);
        // Another vehicle starts from where it stands: what was planned for the last one is
        // dropped.
        forgetPlan();
    }
    seated_ = vehicle;
    if (vehicle) PlayerDriver::Seat(*vehicle, false);
}

void Autopilot::forgetPlan() {
    phase_ = Phase::ToImplement;
    path_.clear();
    segment_ = 0;
    working_ = nullptr;
    stuckFor_ = reverseFor_ = switchWait_ = 0.0f;
}

void Autopilot::release() {
    if (SceneObject* v = seated_.get()) PlayerDriver::Seat(*v, true);
    seated_ = nullptr;
}

bool Autopilot::press(const Ref<Button>& b) {
    Button* button = b.get();
    return button && Input::Click(button->gameObject());
}

// The buttons a player presses to get on with the level: the mission panel and each banner's
// acknowledgement, after a moment to read them. A banner still typing takes two presses, as a
// player's: the first shows it whole, the next, a moment later, takes it away.
void Autopilot::pressButtons() {
    uiWait_ += Time::unscaledDeltaTime();
    if (uiWait_ < tune_->buttonWait) return;
    if (press(startButton)) {
        uiWait_ = 0.0f;
        return;
    }
    VHUD_Managera* hud = VHUD_Managera::instance();
    if (!hud || hud->checkMessage) return;
    const int slot = hud->messageCount;
    if (slot >= 0 && slot < static_cast<int>(bannerOk.size()) && press(bannerOk[static_cast<size_t>(slot)])) uiWait_ = 0.0f;
}

void Autopilot::Update() {
    if (!driving) return;
    tune_ = AutopilotTuning::Get();
    if (!tune_) return;  // logged where it failed to load
    pressButtons();
    if (Time::timeScale() <= 0.0f) return;
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    ScriptGoal goal;
    goal.finished = true;  // with no level script, it holds the vehicle
    if (LevelScriptBase* s = script()) goal = s->currentGoal();
    // The vehicle the level wants driven; a switch of vehicles moves the autopilot's seat too.
    const size_t v = static_cast<size_t>(goal.vehicle >= 0 ? goal.vehicle : GameManager::vehicle);
    if (v >= gm->playerVehicles.size() || !gm->playerVehicles[v]) return;
    SceneObject* vehicle = gm->playerVehicles[v].get();
    auto* car = vehicle->GetComponent<VehicleController>();
    auto* fm = vehicle->GetComponent<Farm_Machinery>();
    if (!car || !fm) return;
    seat(vehicle);
    play(*car, *fm, goal);
}

void Autopilot::steerTo(VehicleController& car, const Vec3& target, float speed) {
    const Transform& t = car.transform();
    const Vec2 p = flat(t.position()), f = glm::normalize(flat(t.forward()));
    const Vec2 r(f.y, -f.x);
    const Vec2 d = flat(target) - p;
    const float angle = Atan2(glm::dot(d, r), glm::dot(d, f));
    const float maxSteer = glm::radians(car.tuning() ? car.tuning()->maxSteerAngle : kFallbackLockDegrees);
    VehicleControls c;
    // Slow down for sharp turns, so the implement follows the tractor's line.
    const float want = std::fabs(angle) > tune_->sharpTurn ? std::min(speed, tune_->sharpTurnSpeed) : speed;
    const float v = car.speed();
    if (reverseFor_ > 0.0f) {
        reverseFor_ -= Time::deltaTime();
        c.throttle = -tune_->reverseThrottle;
        c.steer = angle > 0 ? -1.0f : 1.0f;
        car.controls = c;
        return;
    }
    c.steer = std::clamp(angle / maxSteer * tune_->steerGain, -1.0f, 1.0f);
    if (v > want + tune_->speedMargin) {
        c.brake = std::clamp((v - want) * tune_->brakePerMs, 0.0f, 1.0f);
    } else {
        c.throttle = std::clamp(tune_->throttleBase + (want - v) * tune_->throttlePerMs, 0.0f, 1.0f);
    }
    // A vehicle that stopped moving while it should drive backs off and tries again.
    if (std::fabs(v) < tune_->stuckSpeed && c.throttle > 0.0f && car.canControl) {
        stuckFor_ += Time::deltaTime();
        if (stuckFor_ > tune_->stuckTime) {
            stuckFor_ = 0.0f;
            reverseFor_ = tune_->reverseTime;
        }
    } else {
        stuckFor_ = 0.0f;
    }
    car.controls = c;
}

bool Autopilot::follow(VehicleController& car, float cruise) {
    if (path_.size() < 2) return true;
    const Vec2 p = flat(car.transform().position());
    // Move along the polyline past the segments already behind.
    while (segment_ + 1 < path_.size()) {
        const Vec2 a = flat(path_[segment_]), b = flat(path_[segment_ + 1]);
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > 0 ? glm::dot(p - a, ab) / len2 : 1.0f;
        // A point driven past, or reached to within the arrival distance: a vehicle that came
        // in at a slant would otherwise circle it, never quite past its end.
        if (u < 1.0f && glm::distance(p, b) >= tune_->arrival) break;
        ++segment_;
    }
    if (segment_ + 1 >= path_.size()) return true;
    if (glm::distance(p, flat(path_.back())) < tune_->arrival) return true;
    // The point a lookahead further on along the path.
    const Vec2 a = flat(path_[segment_]), b = flat(path_[segment_ + 1]);
    const Vec2 ab = b - a;
    const float len = glm::length(ab);
    float u = len > 0 ? std::clamp(glm::dot(p - a, ab) / (len * len), 0.0f, 1.0f) : 1.0f;
    float left = tune_->lookahead;
    size_t i = segment_;
    Vec2 at = a + ab * u;
    while (true) {
        const Vec2 next = flat(path_[i + 1]);
        const float seg = glm::distance(at, next);
        if (seg >= left || i + 2 >= path_.size()) {
            const Vec2 dir = seg > 0 ? (next - at) / seg : Vec2(0);
            at = at + dir * std::min(left, seg);
            break;
        }
        left -= seg;
        at = next;
        ++i;
    }
    steerTo(car, {at.x, 0, at.y}, cruise);
    return false;
}

void Autopilot::planPasses(const Field_Controller& field, const Vec3& from) {
    path_.clear();
    segment_ = 0;
    const Transform& ft = field.transform();
    if (ft.childCount() == 0) return;
    // The field's rows, from its patches: rows run along the field's x axis. Only rows with a
    // patch still to work count: going over the field again takes the rows the first passes
    // left between them (a narrow tool leaves whole rows when the field is to be done whole).
    float minX = 1e9f, maxX = -1e9f;
    std::vector<float> rows;
    bool anyLeft = false;
    for (int i = 0; i < ft.childCount(); ++i) {
        const auto* c = ft.GetChild(i)->gameObject().GetComponent<Crop_Entities>();
        anyLeft = anyLeft || (c && !c->Interacted);
    }
    for (int i = 0; i < ft.childCount(); ++i) {
        const Vec3 lp = ft.GetChild(i)->localPosition();
        minX = std::min(minX, lp.x);
        maxX = std::max(maxX, lp.x);
        const auto* c = ft.GetChild(i)->gameObject().GetComponent<Crop_Entities>();
        if (anyLeft && c && c->Interacted) continue;
        bool known = false;
        for (float r : rows) known = known || std::fabs(r - lp.z) < kRowTolerance;
        if (!known) rows.push_back(lp.z);
    }
    std::sort(rows.begin(), rows.end());
    const float half = field.patchSize * 0.5f;
    const float x0 = minX - half - tune_->headland, x1 = maxX + half + tune_->headland;
    // Every second row: a comfortable turning circle between passes, and each pass works a
    // whole row of patches.
    std::vector<float> passes;
    for (size_t r = 0; r < rows.size(); r += 2) passes.push_back(rows[r]);
    // Start from the end of the first pass that is nearer.
    const Vec3 local = ft.InverseTransformPoint(from);
    bool forward = std::fabs(local.x - x0) <= std::fabs(local.x - x1);
    path_.push_back(from);
    for (size_t k = 0; k < passes.size(); ++k) {
        const float z = passes[k];
        const float a = forward ? x0 : x1, b = forward ? x1 : x0;
        path_.push_back(ft.TransformPoint({a, 0, z}));
        path_.push_back(ft.TransformPoint({b, 0, z}));
        if (k + 1 < passes.size()) {
            // A headland turn: a half circle out beyond the field's edge to the next pass.
            const float z2 = passes[k + 1];
            const float radius = (z2 - z) * 0.5f, mid = (z + z2) * 0.5f;
            const float dir = forward ? 1.0f : -1.0f;
            for (int s = 1; s < kTurnPoints; ++s) {
                const float th = kHalfTurn * s / static_cast<float>(kTurnPoints);
                path_.push_back(ft.TransformPoint({b + dir * std::sin(th) * radius, 0, mid - std::cos(th) * radius}));
            }
        }
        forward = !forward;
    }
}

// Standing still, presses the working switch (as a player would) until the part is on.
bool Autopilot::switchOn(VehicleController& car, Farm_Machinery& fm) {
    stop(car);
    if (fm.isReady) return true;
    switchWait_ += Time::deltaTime();
    if (switchWait_ > tune_->switchRetry) {
        press(workButton);
        switchWait_ = 0.0f;
    }
    return false;
}

bool Autopilot::followRoute(VehicleController& car) {
    PathSystem* ps = car.gameObject().GetComponent<PathSystem>();
    const size_t i = static_cast<size_t>(PathSystem::currpoint);
    Transform* wp = ps && PathSystem::currpoint < PathSystem::temp && i < ps->waypoints.size() ? ps->waypoints[i].get()
                                                                                                : nullptr;
    if (!wp || !wp->gameObject().activeInHierarchy()) return false;
    steerTo(car, wp->position(), tune_->roadSpeed);
    return true;
}

void Autopilot::workField(VehicleController& car, Field_Controller& field) {
    if (&field != working_.get()) {
        working_ = &field;
        planPasses(field, car.transform().position());
    }
    // Passes done but the field is not: go over it again.
    if (follow(car, tune_->workSpeed)) planPasses(field, car.transform().position());
}

bool Autopilot::fetchImplement(VehicleController& car, Farm_Machinery& fm, MachineType need) {
    if (fm._machineType == need) {
        path_.clear();
        return true;
    }
    if (fm.isMounted) {
        // Another implement on: a pick-up point never swaps it, so stop and drop it, as a
        // player's "Mount" does.
        stop(car);
        path_.clear();
        switchWait_ += Time::deltaTime();
        if (switchWait_ > tune_->switchRetry) {
            fm.Dismount_Machine();
            switchWait_ = 0.0f;
        }
        return false;
    }
    GameManager* gm = GameManager::instance();
    const size_t slot = ImplementSlot(need);
    SceneObject* point = gm && slot < gm->playerTools.size() ? gm->playerTools[slot].get() : nullptr;
    if (!point || !point->activeInHierarchy()) {
        stop(car);
        return false;
    }
    // Another implement on the hitch is dropped first, as Mount does, and the way to the one
    // needed planned from there.
    if (fm.isMounted && IsImplement(fm._machineType)) {
        stop(car);
        fm.gameObject().SendMessage("Dismount_Machine");
        path_.clear();
        return false;
    }
    // Come in straight over the last few metres from the side the vehicle is on: the hitch
    // turns it to the point's heading, so from behind the point it drives on as it came, and
    // from in front it is turned about at once.
    const Vec3 at = point->transform().position();
    Vec3 along = point->transform().forward();
    if (glm::dot(car.transform().position() - at, along) > 0.0f) along = -along;
    if (path_.empty()) {
        path_ = {car.transform().position(), at - along * tune_->pickupApproach, at + along * tune_->pickupOvershoot};
        segment_ = 0;
    }
    follow(car, tune_->manoeuvreSpeed);
    return false;
}

LevelScriptBase* Autopilot::script() {
    if (script_ && script_->isActiveAndEnabled()) return script_.get();
    script_ = nullptr;
    scriptSearchWait_ -= Time::unscaledDeltaTime();
    if (scriptSearchWait_ > 0.0f) return nullptr;
    scriptSearchWait_ = tune_->scriptSearch;
    for (LevelScriptBase* s : FindObjectsOfType<LevelScriptBase>())
        if (s->isActiveAndEnabled()) {
            script_ = s;
            break;
        }
    return script_.get();
}

void Autopilot::stop(VehicleController& car) { car.controls = VehicleControls::Braking(); }

void Autopilot::play(VehicleController& car, Farm_Machinery& fm, const ScriptGoal& g) {
    if (g.phased) return playPhased(car, fm, g);
    if (g.finished) return stop(car);
    if (g.machine != MachineType::Tractor) {
        const bool ready = fm._machineType == g.machine && (!g.working || fm.isReady) && !g.mountStep;
        if (!ready) {
            if (!fetchImplement(car, fm, g.machine)) return;
            if (g.working) {
                switchOn(car, fm);
                return;
            }
        }
    }
    // The route leads to the field: once work on it began, the passes take over.
    if (g.route && !(g.field && working_) && followRoute(car)) return;
    if (Field_Controller* field = g.field.get()) return workField(car, *field);
    if (Transform* t = g.target.get()) return steerTo(car, t->position(), g.carefully ? tune_->manoeuvreSpeed : tune_->roadSpeed);
    stop(car);
}

void Autopilot::playPhased(VehicleController& car, Farm_Machinery& fm, const ScriptGoal& g) {
    // Once the implement and its switch are done, the route if one is ahead, else the field.
    const auto afterSwitch = [&] {
        phase_ = g.route && PathSystem::currpoint < PathSystem::temp ? Phase::Route : Phase::Field;
        path_.clear();
    };
    // The goal asks for another implement now (a farm that goes from field to field, or one
    // taken off the hitch): back to fetching it.
    if ((phase_ == Phase::Route || phase_ == Phase::Field) && !g.finished && g.machine != MachineType::Tractor &&
        fm._machineType != g.machine) {
        forgetPlan();
        return stop(car);
    }
    switch (phase_) {
        case Phase::ToImplement:
            if (g.machine == MachineType::Tractor || fetchImplement(car, fm, g.machine)) {
                phase_ = Phase::SwitchOn;
                switchWait_ = 0.0f;
            }
            return;
        case Phase::SwitchOn:
            if (!g.working || switchOn(car, fm)) afterSwitch();
            return;
        case Phase::Route:
            if (!followRoute(car)) {
                phase_ = Phase::Field;
                path_.clear();
            }
            return;
        case Phase::Field:
            if (g.finished || !g.field) {
                phase_ = Phase::Done;
                return stop(car);
            }
            return workField(car, *g.field);
        case Phase::Done:
            return stop(car);
    }
}

}  // namespace hm

#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "content/Crops.h"
#include "core/GameManager.h"
#include "core/LeveLManager.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/L1_Script.h"
#include "farming/LevelScripts.h"
#include "guidance/Targets.h"
#include "guidance/PathSystem.h"
#include "hud/VHUD_Managera.h"
#include "platform/input/Input.h"
#include "platform/physics/VehicleController.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace hm {

namespace {
constexpr float kLookahead = 6.0f;
constexpr float kWorkSpeed = 3.4f;   // m/s over the field
constexpr float kRoadSpeed = 5.0f;   // m/s on the way
constexpr float kHeadland = 12.0f;   // metres driven past the field's edge before turning

Vec2 flat(const Vec3& v) { return {v.x, v.z}; }

L1_Script* levelScript() {
    for (L1_Script* s : FindObjectsOfType<L1_Script>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

LevelScriptBase* otherScript() {
    for (LevelScriptBase* s : FindObjectsOfType<LevelScriptBase>())
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

// The first target spot of the level still waiting for a vehicle.
Transform* pendingTarget(const LevelScriptBase& s) {
    for (auto& a : s.Activities)
        if (SceneObject* o = a.get())
            if (auto* t = o->GetComponent<DetectTriggerTag>())
                if (o->activeInHierarchy() && !t->done) return &o->transform();
    return nullptr;
}
}  // namespace

void Autopilot::RegisterMessages(MessageTable& t) { t.add("Toggle", &Autopilot::Toggle); }

void Autopilot::Start() {
    if (fromStart) driving = true;
    if (buttonLabel) buttonLabel->text = driving ? "AUTO ON" : "AUTO";
}

void Autopilot::Toggle() {
    driving = !driving;
    // Taken back and handed over again, it looks afresh at where the player left things.
    phase_ = Phase::ToImplement;
    path_.clear();
    segment_ = 0;
    planned_ = false;
    working_ = nullptr;
    if (!driving) release();
    if (buttonLabel) buttonLabel->text = driving ? "AUTO ON" : "AUTO";
}

void Autopilot::release() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    for (auto& v : gm->playerVehicles)
        if (v)
            if (auto* car = v->GetComponent<VehicleController>()) {
                car->readPlayerInput = true;
                car->controls = {};
            }
}

bool Autopilot::press(const std::string& path) {
    SceneObject* o = scene().Find(path);
    if (!o) return false;
    return Input::Click(path);
}

// The buttons a player presses to get on with the level: the mission panel and each banner's
// acknowledgement, after a moment to read them.
void Autopilot::pressButtons() {
    uiWait_ += Time::unscaledDeltaTime();
    if (uiWait_ < 0.6f) return;
    if (press("PanelsCanvas/MissionPanel/Card/Ok")) {
        uiWait_ = 0.0f;
        return;
    }
    VHUD_Managera* hud = VHUD_Managera::instance();
    if (!hud || hud->checkMessage) return;
    const std::string slot = "HUD/Banners/Banner" + std::to_string(hud->messageCount) + "/Ok";
    if (press(slot)) uiWait_ = 0.0f;
}

void Autopilot::Update() {
    if (!driving) return;
    pressButtons();
    if (Time::timeScale() <= 0.0f) return;
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    const size_t v = static_cast<size_t>(GameManager::vehicle);
    if (v >= gm->playerVehicles.size() || !gm->playerVehicles[v]) return;
    SceneObject* vehicle = gm->playerVehicles[v].get();
    auto* car = vehicle->GetComponent<VehicleController>();
    auto* fm = vehicle->GetComponent<Farm_Machinery>();
    if (!car || !fm) return;
    car->readPlayerInput = false;
    drive(*car, *fm);
}

void Autopilot::steerTo(VehicleController& car, const Vec3& target, float speed) {
    const Transform& t = car.transform();
    const Vec2 p = flat(t.position()), f = glm::normalize(flat(t.forward()));
    const Vec2 r(f.y, -f.x);
    const Vec2 d = flat(target) - p;
    const float angle = std::atan2(glm::dot(d, r), glm::dot(d, f));
    const float maxSteer = glm::radians(car.tuning() ? car.tuning()->maxSteerAngle : 35.0f);
    VehicleControls c;
    // Slow down for sharp turns, so the implement follows the tractor's line.
    const float want = std::fabs(angle) > 0.8f ? std::min(speed, 2.2f) : speed;
    const float v = car.speed();
    if (reverseFor_ > 0.0f) {
        reverseFor_ -= Time::deltaTime();
        c.throttle = -0.6f;
        c.steer = angle > 0 ? -1.0f : 1.0f;
        car.controls = c;
        return;
    }
    c.steer = std::clamp(angle / maxSteer * 1.4f, -1.0f, 1.0f);
    if (v > want + 0.4f) {
        c.brake = std::clamp((v - want) * 0.5f, 0.0f, 1.0f);
    } else {
        c.throttle = std::clamp(0.35f + (want - v) * 0.6f, 0.0f, 1.0f);
    }
    // A vehicle that stopped moving while it should drive backs off and tries again.
    if (std::fabs(v) < 0.25f && c.throttle > 0.0f && car.canControl) {
        stuckFor_ += Time::deltaTime();
        if (stuckFor_ > 3.0f) {
            stuckFor_ = 0.0f;
            reverseFor_ = 2.0f;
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
        if (u < 1.0f) break;
        ++segment_;
    }
    if (segment_ + 1 >= path_.size()) return true;
    if (glm::distance(p, flat(path_.back())) < 2.5f) return true;
    // The point a lookahead further on along the path.
    const Vec2 a = flat(path_[segment_]), b = flat(path_[segment_ + 1]);
    const Vec2 ab = b - a;
    const float len = glm::length(ab);
    float u = len > 0 ? std::clamp(glm::dot(p - a, ab) / (len * len), 0.0f, 1.0f) : 1.0f;
    float left = kLookahead;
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
    // The field's rows, from its patches: rows run along the field's x axis.
    float minX = 1e9f, maxX = -1e9f;
    std::vector<float> rows;
    for (int i = 0; i < ft.childCount(); ++i) {
        const Vec3 lp = ft.GetChild(i)->localPosition();
        minX = std::min(minX, lp.x);
        maxX = std::max(maxX, lp.x);
        bool known = false;
        for (float r : rows) known = known || std::fabs(r - lp.z) < 0.5f;
        if (!known) rows.push_back(lp.z);
    }
    std::sort(rows.begin(), rows.end());
    const float half = content::kPatchSize * 0.5f;
    const float x0 = minX - half - kHeadland, x1 = maxX + half + kHeadland;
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
            for (int s = 1; s < 8; ++s) {
                const float th = 3.14159f * s / 8.0f;
                path_.push_back(ft.TransformPoint({b + dir * std::sin(th) * radius, 0, mid - std::cos(th) * radius}));
            }
        }
        forward = !forward;
    }
}

// Standing still, presses the working switch (as a player would) until the part is on.
bool Autopilot::switchOn(VehicleController& car, Farm_Machinery& fm) {
    car.controls = {0, 0, 1, false};
    if (fm.isReady) return true;
    switchWait_ += Time::deltaTime();
    if (switchWait_ > 0.5f) {
        press("HUD/DrivingControls/Work");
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
    steerTo(car, wp->position(), kRoadSpeed);
    return true;
}

void Autopilot::workField(VehicleController& car, Field_Controller& field) {
    if (&field != working_.get()) {
        working_ = &field;
        planPasses(field, car.transform().position());
    }
    // Passes done but the field is not: go over it again.
    if (follow(car, kWorkSpeed)) planPasses(field, car.transform().position());
}

// The level's zone of a name, or null.
static Transform* zone(const LevelScriptBase& s, const char* name) {
    Transform* env = s.transform().parent();
    return env ? env->Find(name) : nullptr;
}

void Autopilot::spray(VehicleController& car, Farm_Machinery& fm, Spraying_Level& s) {
    if (s.Objectives.size() < 3 || s.levelComplete) {
        car.controls = {0, 0, 1, false};
        return;
    }
    if (!s.Objectives[0] || !fm.isReady) {
        if (fetchImplement(car, fm, s._machineType)) switchOn(car, fm);
        return;
    }
    if (!s.Objectives[1]) {
        // The way to the field first, then passes until a quarter of it is sprayed.
        if (!working_ && followRoute(car)) return;
        Field_Controller* field = s.checkWheat ? s._wheatField.get() : s._cornField.get();
        if (field) workField(car, *field);
        return;
    }
    // The route to the shop it handed out, then into the shop's zone.
    if (followRoute(car)) return;
    Transform* shop = zone(s, "Shop");
    if (shop)
        steerTo(car, shop->position(), kRoadSpeed);
    else
        car.controls = {0, 0, 1, false};
}

void Autopilot::level1(VehicleController& car, Farm_Machinery& fm, Level1& s) {
    const auto stop = [&] { car.controls = {0, 0, 1, false}; };
    if (s.Objectives.size() < 4 || s.levelComplete) return stop();
    if (!s.Objectives[0]) {
        // Out through the start gate first.
        if (Transform* gate = zone(s, "YardGate")) return steerTo(car, gate->position(), 3.0f);
        return stop();
    }
    if (!s.Objectives[1] || !fm.isReady) {
        if (fetchImplement(car, fm, s._machineType)) switchOn(car, fm);
        return;
    }
    if (!s.Objectives[2]) {
        if (followRoute(car)) return;
        if (Transform* gate = zone(s, "FieldGate")) return steerTo(car, gate->position(), kRoadSpeed);
        return stop();
    }
    Field_Controller* field = s.checkWheat ? s._wheatField.get() : s._cornField.get();
    if (field) workField(car, *field);
}

bool Autopilot::fetchImplement(VehicleController& car, Farm_Machinery& fm, MachineType need) {
    if (fm._machineType == need) {
        path_.clear();
        return true;
    }
    GameManager* gm = GameManager::instance();
    const size_t slot = static_cast<size_t>(static_cast<int>(need) - 2);
    SceneObject* point = gm && slot < gm->playerTools.size() ? gm->playerTools[slot].get() : nullptr;
    if (!point || !point->activeInHierarchy()) {
        car.controls = {0, 0, 1, false};
        return false;
    }
    // Come in straight over the last few metres, from the side the point faces.
    const Vec3 at = point->transform().position();
    const Vec3 approach = at + point->transform().forward() * 7.0f;
    if (path_.empty()) {
        path_ = {car.transform().position(), approach, at - point->transform().forward() * 2.0f};
        segment_ = 0;
    }
    follow(car, 3.0f);
    return false;
}

void Autopilot::drive(VehicleController& car, Farm_Machinery& fm) {
    L1_Script* script = levelScript();
    if (!script) {
        LevelScriptBase* other = otherScript();
        const auto stop = [&] { car.controls = {0, 0, 1, false}; };
        if (auto* l1 = dynamic_cast<Level1*>(other)) {
            level1(car, fm, *l1);
        } else if (auto* sp = dynamic_cast<Spraying_Level*>(other)) {
            spray(car, fm, *sp);
        } else if (dynamic_cast<L10_Script*>(other)) {
            // Hitch the trolley, then each target spot in turn.
            if (!fetchImplement(car, fm, MachineType::Trolly)) return;
            if (Transform* t = pendingTarget(*other))
                steerTo(car, t->position(), kRoadSpeed);
            else
                stop();
        } else if (dynamic_cast<Return_Farm*>(other)) {
            if (other->levelComplete || !followRoute(car)) stop();
        } else {
            stop();
        }
        return;
    }
    const MachineType need = script->_machineType;
    switch (phase_) {
        case Phase::ToImplement: {
            if (fetchImplement(car, fm, need)) {
                phase_ = Phase::SwitchOn;
                switchWait_ = 0.0f;
            }
            return;
        }
        case Phase::SwitchOn: {
            if (switchOn(car, fm)) {
                phase_ = PathSystem::currpoint < PathSystem::temp ? Phase::Route : Phase::ToField;
                path_.clear();
            }
            return;
        }
        case Phase::Route: {
            if (PathSystem::currpoint >= PathSystem::temp) {
                phase_ = Phase::ToField;
                path_.clear();
                return;
            }
            PathSystem* ps = car.gameObject().GetComponent<PathSystem>();
            const size_t i = static_cast<size_t>(PathSystem::currpoint);
            Transform* wp = ps && i < ps->waypoints.size() ? ps->waypoints[i].get() : nullptr;
            if (!wp || !wp->gameObject().activeInHierarchy()) {
                phase_ = Phase::ToField;
                path_.clear();
                return;
            }
            steerTo(car, wp->position(), kRoadSpeed);
            return;
        }
        case Phase::ToField:
        case Phase::Working: {
            // The first of the level's fields that still needs work.
            Field_Controller* field = nullptr;
            for (auto* f : {script->checkWheat ? script->_wheatField.get() : nullptr,
                            script->checkCorn ? script->_cornField.get() : nullptr})
                if (f && f->CurrentProgress < L1_Script::kFieldThreshold && !field) field = f;
            if (script->levelComplete || !field) {
                phase_ = Phase::Done;
                car.controls = {0, 0, 1, false};
                return;
            }
            if (field != working_.get()) {
                working_ = field;
                planPasses(*field, car.transform().position());
                phase_ = Phase::Working;
            }
            if (follow(car, kWorkSpeed)) {
                // Passes done but the field is not: go over it again.
                planPasses(*field, car.transform().position());
            }
            return;
        }
        case Phase::Done:
            car.controls = {0, 0, 1, false};
            return;
    }
}

}  // namespace hm

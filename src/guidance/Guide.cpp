#include "guidance/Guide.h"

#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Farm_Machinery.h"
#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/PathSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
constexpr float kSamePlace = 2.0f;  // metres: a route gate this close to the aim is the aim
constexpr float kFieldBeamDistance = 20.0f;  // metres from the field's nearest patch to do
bool onScreen(const Vec3& p) { return p.z > 0.0f && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

Guide* Guide::instance() {
    if (!_instance) _instance = FindObjectOfType<Guide>();
    return _instance.get();
}

// Only the chosen level's environment is active, so its script is the one found.
void Guide::Start() {
    _instance = this;
    script_ = FindObjectOfType<LevelGoals>();
}

Transform* Guide::nearestPatch(Field_Controller& f, const Vec3& from, const Camera* cam) {
    if (field_.get() != &f) {
        // A field's direct children are its patches; they stay for the level.
        field_ = &f;
        patches_.clear();
        for (int i = 0; i < f.transform().childCount(); ++i)
            if (auto* c = f.transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>()) patches_.emplace_back(c);
    }
    Transform* best = nullptr;
    float bestD = 0.0f;
    for (auto& r : patches_) {
        Crop_Entities* c = r.get();
        // A worked patch switches itself off.
        if (!c || c->Interacted || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        const Vec3 p = c->transform().position();
        const float d = (p.x - from.x) * (p.x - from.x) + (p.z - from.z) * (p.z - from.z);
        if (!best || d < bestD) best = &c->transform(), bestD = d;
        if (cam && !fieldInView_) fieldInView_ = onScreen(cam->WorldToViewportPoint(p));
    }
    return best;
}

void Guide::resolve() {
    kind_ = Kind::None;
    aim_ = nullptr;
    fieldInView_ = false;
    GameManager* g = gm.get();
    LevelGoals* s = script_.get();
    if (!g || !s) return;
    const ScriptGoal goal = s->currentGoal();
    const int v = goal.vehicle >= 0 ? goal.vehicle : GameManager::vehicle;
    if (goal.finished || v < 0 || v >= static_cast<int>(g->playerVehicles.size())) return;
    SceneObject* vehicle = g->playerVehicles[static_cast<size_t>(v)].get();
    if (!vehicle) return;
    auto* fm = vehicle->GetComponent<Farm_Machinery>();
    // The implement first: nothing else can be done without it.
    const int slot = static_cast<int>(goal.machine) - static_cast<int>(MachineType::Watering_Machine);
    if (fm && goal.machine != MachineType::Tractor && fm->_machineType != goal.machine && slot >= 0 &&
        slot < static_cast<int>(g->playerTools.size()))
        if (SceneObject* point = g->playerTools[static_cast<size_t>(slot)].get(); point && point->activeInHierarchy()) {
            kind_ = Kind::Pickup;
            aim_ = &point->transform();
            return;
        }
    if (goal.route)
        if (auto* ps = vehicle->GetComponent<PathSystem>()) {
            const int i = PathSystem::currpoint;
            Transform* w = i >= 0 && i < PathSystem::temp && i < static_cast<int>(ps->waypoints.size())
                               ? ps->waypoints[static_cast<size_t>(i)].get()
                               : nullptr;
            if (w && w->gameObject().activeInHierarchy()) {
                kind_ = Kind::Gate;
                aim_ = w;
                return;
            }
        }
    if (Field_Controller* f = goal.field.get(); f && f->CurrentProgress < goal.share) {
        const Camera* cam = g->playerCamera ? g->playerCamera->GetComponent<Camera>() : nullptr;
        if (Transform* p = nearestPatch(*f, vehicle->transform().position(), cam)) {
            kind_ = Kind::Field;
            aim_ = p;
            return;
        }
    }
    if (Transform* t = goal.target.get(); t && t->gameObject().activeInHierarchy()) {
        kind_ = Kind::Spot;
        aim_ = t;
    }
}

void Guide::show() {
    GameManager* g = gm.get();
    if (!g) return;
    const int v = GameManager::vehicle;
    SceneObject* vehicle = v >= 0 && v < static_cast<int>(g->playerVehicles.size())
                               ? g->playerVehicles[static_cast<size_t>(v)].get()
                               : nullptr;
    SceneObject* route = nullptr;
    Transform* gate = nullptr;
    if (auto* ps = vehicle ? vehicle->GetComponent<PathSystem>() : nullptr) {
        route = ps->Arrow.get();
        const int i = PathSystem::currpoint;
        if (i >= 0 && i < PathSystem::temp && i < static_cast<int>(ps->waypoints.size())) gate = ps->waypoints[static_cast<size_t>(i)].get();
    }
    Transform* aim = aim_.get();
    arrow_ = nullptr;
    // The route's arrow serves when the aim is its gate (a gate on a pick-up point included).
    const bool routeAims = route && route->activeInHierarchy() && gate && aim &&
                           flatDistance(gate->position(), aim->position()) < kSamePlace;
    const bool targetAims = aim && !routeAims && kind_ != Kind::Field;
    for (size_t i = 0; i < g->directionalArrow.size(); ++i) {
        auto* a = dynamic_cast<DirectionalArrow*>(g->directionalArrow[i].get());
        if (!a) continue;
        if (targetAims && static_cast<int>(i) == v) {
            if (a->target.get() != aim || !a->gameObject().activeSelf()) a->UpdateTarget(aim);
            a->Face();
            arrow_ = &a->gameObject();
        } else if (a->gameObject().activeSelf()) {
            a->gameObject().SetActive(false);
        }
    }
    if (routeAims) {
        arrow_ = route;
        // A route handed out this frame has not been turned by its own tick yet.
        route->transform().LookAt(gate->position());
    }
    // A spot or zone has no marker of its own: the beam stands there, and only there. A field
    // may have none either (a level's second field): from afar the beam marks its nearest patch.
    if (SceneObject* b = beam.get()) {
        const bool farFromField = kind_ == Kind::Field && aim && vehicle &&
                                  flatDistance(vehicle->transform().position(), aim->position()) > kFieldBeamDistance;
        const bool on = aim && (kind_ == Kind::Spot || farFromField);
        if (on) {
            const Vec3 p = aim->position();
            if (flatDistance(b->transform().position(), p) > 0.01f) b->transform().setPosition({p.x, 0.0f, p.z});
        }
        if (b->activeSelf() != on) b->SetActive(on);
    }
}

void Guide::LateUpdate() {
    resolve();
    show();
}

}  // namespace hm

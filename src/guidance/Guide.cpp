#include "guidance/Guide.h"

#include <algorithm>
#include <cmath>
#include <optional>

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
constexpr float kBeamFullWidthDistance = 60.0f;  // metres within which the marker keeps its size
constexpr float kBeamMaxWiden = 4.0f;
bool onScreen(const Vec3& p) { return p.z > 0.0f && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

// The implements as the banners name them.
const char* Guide::ImplementName(MachineType t) { return IsImplement(t) ? MachineTitle(t) : ""; }

std::string Guide::PlaceName(const std::string& objectName) {
    // Where the object's name is not what the banners call the place.
    static const std::pair<const char*, const char*> kSaid[] = {
        {"Shop", "Farm shop"}, {"YardSpot", "Yard"}, {"FieldGateSpot", "Field gate"}};
    for (auto [object, said] : kSaid)
        if (objectName == object) return said;
    std::string out;
    for (char c : objectName) {
        if (c == '_') c = ' ';
        if (c >= 'A' && c <= 'Z' && !out.empty()) {
            if (out.back() != ' ') out += ' ';
            c = static_cast<char>(c - 'A' + 'a');
        }
        out += c;
    }
    return out;
}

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
    std::optional<Camera::ViewportMapper> view;
    for (auto& r : patches_) {
        Crop_Entities* c = r.get();
        // A worked patch switches itself off.
        if (!c || c->Interacted || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        const Vec3 p = c->transform().position();
        const float d = (p.x - from.x) * (p.x - from.x) + (p.z - from.z) * (p.z - from.z);
        if (!best || d < bestD) best = &c->transform(), bestD = d;
        if (cam && !fieldInView_) {
            if (!view) view = cam->WorldToViewport();
            fieldInView_ = onScreen((*view)(p));
        }
    }
    return best;
}

void Guide::resolve() {
    kind_ = Kind::None;
    aim_ = nullptr;
    fieldInView_ = false;
    goal_ = ScriptGoal{};
    GameManager* g = gm.get();
    LevelGoals* s = script_.get();
    if (!g || !s) return;
    goal_ = s->currentGoal();
    const ScriptGoal& goal = goal_;
    const int v = goal.vehicle >= 0 ? goal.vehicle : GameManager::vehicle;
    if (goal.finished || v < 0 || v >= static_cast<int>(g->playerVehicles.size())) return;
    SceneObject* vehicle = g->playerVehicles[static_cast<size_t>(v)].get();
    if (!vehicle) return;
    auto* fm = vehicle->GetComponent<Farm_Machinery>();
    // The implement first: nothing else can be done without it (a pick-up point never takes a
    // carried one off, so only the goal names it).
    const MachineType want = goal.machine;
    const int slot = static_cast<int>(want) - static_cast<int>(MachineType::Watering_Machine);
    if (fm && want != MachineType::Tractor && fm->_machineType != want && slot >= 0 &&
        slot < static_cast<int>(g->playerTools.size()))
        if (SceneObject* point = g->playerTools[static_cast<size_t>(slot)].get(); point && point->activeInHierarchy()) {
            kind_ = Kind::Pickup;
            aim_ = &point->transform();
            return;
        }
    if (goal.route)
        if (auto* ps = vehicle->GetComponent<PathSystem>()) {
            // One who came onto the field another way than through its gates is at work on it:
            // the gates left have nothing to lead to and never pull them off it.
            if (Field_Controller* f = goal.field.get(); f && f->CurrentProgress < goal.share && v == GameManager::vehicle &&
                                                        f->covers(vehicle->transform().position()))
                for (int n = 0; PathSystem::currpoint >= 0 && PathSystem::currpoint < PathSystem::temp && n < 64; ++n)
                    ps->LeaveGate();
            const int i = PathSystem::currpoint;
            Transform* w = i >= 0 && i < PathSystem::temp && i < static_cast<int>(ps->waypoints.size())
                               ? ps->waypoints[static_cast<size_t>(i)].get()
                               : nullptr;
            // The last gate is left behind once the player is past it and nearer what it leads
            // to than the gate is (the shop, the field gate, the field): it never pulls back.
            if (w && w->gameObject().activeInHierarchy() && i == PathSystem::temp - 1 && w->childCount() > 0 &&
                v == GameManager::vehicle) {
                const Vec3 me = vehicle->transform().position(), c = w->position();
                Transform* beyond = goal.target && goal.target->gameObject().activeInHierarchy() ? goal.target.get()
                                    : goal.field && goal.field->CurrentProgress < goal.share
                                        ? nearestPatch(*goal.field, me, nullptr)
                                        : nullptr;
                if (beyond) {
                    const Vec3 d = beyond->position();
                    // Past it the way the route comes in (on a one-gate route, the way to what it
                    // leads to): one still driving up to the gate beside the field is not past it.
                    Transform* before = i > 0 ? ps->waypoints[static_cast<size_t>(i - 1)].get() : nullptr;
                    const Vec3 from = before ? before->position() : c - (d - c);
                    const bool past = glm::dot(Vec2(me.x - c.x, me.z - c.z), Vec2(c.x - from.x, c.z - from.z)) > 0.0f;
                    if (past && flatDistance(me, d) + PathSystem::kSkipMargin < flatDistance(c, d)) {
                        ps->LeaveGate();
                        w = nullptr;
                    }
                }
            }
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

// Worked out again only when the aim changes: a gate's place and number stay with it.
void Guide::name() {
    Transform* aim = aim_.get();
    if (aim && GameManager::vehicle >= 0)
        if (GameManager* g = gm.get(); g && GameManager::vehicle < static_cast<int>(g->playerVehicles.size()))
            if (SceneObject* v = g->playerVehicles[static_cast<size_t>(GameManager::vehicle)].get())
                distance_ = flatDistance(v->transform().position(), aim->position());
    if (aim == named_.get() && kind_ == namedKind_) return;
    named_ = aim;
    namedKind_ = kind_;
    place_.clear();
    gate_ = gates_ = 0;
    switch (kind_) {
        case Kind::Pickup: place_ = ImplementName(goal_.machine); break;
        case Kind::Field: place_ = PlaceName(aim->parent() ? aim->parent()->gameObject().name : ""); break;
        case Kind::Spot: place_ = PlaceName(aim->gameObject().name); break;
        case Kind::Gate: {
            if (Transform* t = goal_.target.get())
                place_ = PlaceName(t->gameObject().name);
            else if (Field_Controller* f = goal_.field.get())
                place_ = PlaceName(f->gameObject().name);
            else if (goal_.place)
                place_ = goal_.place;
            // A waypoint on a pick-up point (no ring of its own) is no gate to the player.
            if (Transform* route = aim->parent())
                for (int i = 0; i < route->childCount(); ++i)
                    if (Transform* w = route->GetChild(i); w->childCount() > 0) {
                        ++gates_;
                        if (w == aim) gate_ = gates_;
                    }
            if (gate_ == 0) gates_ = 0;
            break;
        }
        case Kind::None: break;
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
    // The beam stands over the aim, and only there: a gate's ring or a spot on the grass is
    // lost behind a hedge or a rise. On the field the rows themselves show: the beam marks its
    // nearest patch to do from afar only.
    if (SceneObject* b = beam.get()) {
        const bool onField = kind_ == Kind::Field && aim && vehicle &&
                             flatDistance(vehicle->transform().position(), aim->position()) <= kFieldBeamDistance;
        const bool on = aim && !onField;
        if (on) {
            const Vec3 p = aim->position();
            if (flatDistance(b->transform().position(), p) > 0.01f) b->transform().setPosition({p.x, 0.0f, p.z});
            // Past a near distance the marker widens with it, so a market 170 m off stands as
            // wide on the screen as a gate 60 m off instead of a hair-thin line.
            const float d = vehicle ? flatDistance(vehicle->transform().position(), p) : 0.0f;
            const float k = std::clamp(d / kBeamFullWidthDistance, 1.0f, kBeamMaxWiden);
            if (std::abs(b->transform().localScale().x - k) > 0.01f) b->transform().setLocalScale({k, 1.0f, k});
        }
        if (b->activeSelf() != on) b->SetActive(on);
    }
}

void Guide::LateUpdate() {
    resolve();
    name();
    show();
}

}  // namespace hm

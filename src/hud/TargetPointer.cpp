#include "hud/TargetPointer.h"

#include <cmath>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "farming/Crop_Entities.h"
#include "farming/Field_Controller.h"
#include "farming/LevelGoals.h"
#include "guidance/DirectionalArrow.h"
#include "guidance/PathSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace hm {

namespace {
// Yaw of a direction in degrees, clockwise from +z seen from above.
float yaw(const Vec3& d) { return std::atan2(d.x, d.z) * 57.29578f; }
// Near straight behind either turn is as short: the side already shown is kept there, so the
// pointer does not flick from one edge to the other as the target crosses behind.
constexpr float kBehindBand = 15.0f;
bool onScreen(const Vec3& p) { return p.z > 0.0f && p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f; }
}  // namespace

// Only the chosen level's environment is active, so its script is the one found.
void TargetPointer::Start() { script_ = FindObjectOfType<LevelGoals>(); }

Transform* TargetPointer::fieldPatch(int v, const Vec3& from, const Camera* cam, bool* anyInView) {
    *anyInView = false;
    LevelGoals* s = script_.get();
    if (!s) return nullptr;
    const ScriptGoal goal = s->currentGoal();
    Field_Controller* f = goal.field.get();
    if (goal.finished || !f || f->CurrentProgress >= goal.share || (goal.vehicle >= 0 && goal.vehicle != v))
        return nullptr;
    if (field_.get() != f) {
        // A field's direct children are its patches; they stay for the level.
        field_ = f;
        patches_.clear();
        for (int i = 0; i < f->transform().childCount(); ++i)
            if (auto* c = f->transform().GetChild(i)->gameObject().GetComponent<Crop_Entities>()) patches_.emplace_back(c);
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
        if (cam && !*anyInView) *anyInView = onScreen(cam->WorldToViewportPoint(p));
    }
    return best;
}

void TargetPointer::showTurn(int turn) {
    turn_ = turn;
    for (auto [o, side] : {std::pair{turnLeft.get(), -1}, std::pair{turnRight.get(), 1}})
        if (o && o->activeSelf() != (turn == side)) o->SetActive(turn == side);
}

void TargetPointer::LateUpdate() {
    GameManager* g = gm.get();
    SceneObject* disc = root.get();
    if (!g || !disc || !needle || !g->playerCamera) return;
    const int v = GameManager::vehicle;
    SceneObject* arrow = nullptr;
    Transform* aim = nullptr;  // what the shown arrow points at
    Transform* patch = nullptr;
    bool fieldInView = false;
    const Camera* cam = g->playerCamera->GetComponent<Camera>();
    if (v >= 0 && v < static_cast<int>(g->playerVehicles.size()) && g->playerVehicles[static_cast<size_t>(v)]) {
        SceneObject* target = nullptr;
        SceneObject* route = nullptr;
        if (v < static_cast<int>(g->directionalArrow.size()))
            if (GuideArrow* a = g->directionalArrow[static_cast<size_t>(v)].get()) target = &a->gameObject();
        if (auto* ps = g->playerVehicles[static_cast<size_t>(v)]->GetComponent<PathSystem>()) route = ps->Arrow.get();
        const bool cab = camera && camera->mode == CameraController::Mode::Fixed;
        for (SceneObject* o : {target, route})
            if (o)
                if (auto* r = o->GetComponent<MeshRenderer>())
                    if (r->enabled() == cab) r->setEnabled(!cab);
        // A target spot's arrow is the nearer errand; the route's arrow otherwise.
        if (target && target->activeInHierarchy()) {
            arrow = target;
            aim = g->directionalArrow[static_cast<size_t>(v)]->target.get();
        } else if (route && route->activeInHierarchy()) {
            arrow = route;
            auto* ps = g->playerVehicles[static_cast<size_t>(v)]->GetComponent<PathSystem>();
            const int i = PathSystem::currpoint;
            if (i >= 0 && i < static_cast<int>(ps->waypoints.size())) aim = ps->waypoints[static_cast<size_t>(i)].get();
        } else {
            patch = fieldPatch(v, g->playerVehicles[static_cast<size_t>(v)]->transform().position(), cam, &fieldInView);
        }
    }
    patch_ = patch;
    const bool shown = arrow || patch;
    if (disc->activeSelf() != shown) disc->SetActive(shown);
    if (!shown) return showTurn(0);
    const Vec3 view = g->playerCamera->transform().forward();
    Vec3 to;
    if (arrow) {
        to = arrow->transform().forward();
    } else {
        to = patch->position() - g->playerVehicles[static_cast<size_t>(v)]->transform().position();
        aim = patch;
    }
    if (std::fabs(to.x) + std::fabs(to.z) < 1e-4f || std::fabs(view.x) + std::fabs(view.z) < 1e-4f) return;
    angle_ = std::fmod(yaw(to) - yaw(view) + 540.0f, 360.0f) - 180.0f;
    // Off the screen is where the camera sees the target itself: from behind the vehicle a
    // near gate shows well inside the edge while the arrow over the cab already points past it.
    bool off = std::fabs(angle_) > 45.0f;
    int side = angle_ < 0 ? -1 : 1;
    if (cam) {
        if (aim) {
            const Vec3 p = cam->WorldToViewportPoint(aim->position());
            off = p.z <= 0.0f || p.x < 0.0f || p.x > 1.0f;
            if (p.z > 0.0f) side = p.x < 0.5f ? -1 : 1;
            // A patch is flat on the ground: one just under the screen's bottom edge, behind the
            // vehicle, is not seen either. But working the field with rows still to do in view
            // is no moment for a TURN card.
            if (patch) off = !fieldInView;
        } else {
            off = std::fabs(angle_) >
                  std::atan(std::tan(cam->fieldOfView * 0.5f / 57.29578f) * cam->aspect()) * 57.29578f;
        }
    }
    int turn = 0;
    if (off) turn = turn_ != 0 && std::fabs(angle_) > 180.0f - kBehindBand ? turn_ : side;
    showTurn(turn);
    needle->transform().setLocalEulerAngles({0, 0, turn != 0 ? -90.0f * turn : -angle_});
}

}  // namespace hm

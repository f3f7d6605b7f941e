#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraBlocker.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"

namespace hm {

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// The shorter turn from a to b, degrees in [-180, 180].
float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }
// The flat heading of a transform, degrees.
float headingOf(const Transform& t) {
    const Vec3 f = t.forward();
    return Atan2(f.x, f.z) * 57.29578f;
}
}  // namespace

void CameraController::RegisterMessages(MessageTable& t) {
    t.add("ChangeCamera", &CameraController::ChangeCamera);
    // ResetCamera restarts only the chase state and leaves the mode as it is.
    t.add("ResetCamera", &CameraController::ResetCamera);
    t.add("ResetCamToForward", &CameraController::ResetCamToForward);
}

void CameraController::OnEnable() {
    m_transform = &transform();
    InitializeMouseOrbit();
    ResetSmoothFollow();
}

// Relies on the modes being numbered without gaps and on MouseOrbit being the last.
void CameraController::cycleMode() { mode = mode == Mode::MouseOrbit ? Mode::Fixed : static_cast<Mode>(static_cast<int>(mode) + 1); }

void CameraController::runMode() {
    if (mode != m_prevMode) {
        ResetSmoothFollow();
        m_hasOrbitRot = false;
        m_prevMode = mode;
    }
    switch (mode) {
        case Mode::Fixed: DoFixedCamera(); break;
        case Mode::SmoothFollow: DoSmoothFollow(); break;
        case Mode::MouseOrbit: DoMouseOrbit(); break;
    }
}

void CameraController::LateUpdate() {
    if (Input::GetKeyDown(changeCameraKey)) cycleMode();
    runMode();
}

void CameraController::SetFollowTarget(SceneObject* vehicle, Transform* cabView) {
    target = vehicle ? &vehicle->transform() : nullptr;
    targetFixedPosition = cabView;
    // The reset must come first, since the snap places the camera by the heading it reads. With a
    // null vehicle both return early and the camera stays where it is.
    ResetSmoothFollow();
    snapBehindTarget();
}

CameraBlockerSet& CameraController::blockers() {
    // The scenery stands for the scene's life: looked up once.
    // Not while the scene is still being built: its scenery may come after the camera.
    if (!m_blockers.filled() && SceneManager::GetActiveScene() == &scene())
        m_blockers.Fill(scene().FindObjectsOfType<CameraBlocker>());
    return m_blockers;
}

Vec3 CameraController::frame(const Transform& t, const Vec3& look, const Vec3& wanted, float minHeight, float maxPitch,
                             bool keepWanted, float dt, bool snap) {
    m_machine.Gather(t);
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : Vec3(0, 0, 1);
    // The way ahead, as far as it is open: a machine nosed up to a wall sees up to the wall.
    const Vec3 nose = t.position() + heading * m_machine.front() + Vec3(0, kAheadHeight, 0);
    ViewFinder::Ask a;
    a.look = look;
    a.wanted = wanted;
    a.ahead = blockers().Clear(nose, nose + heading * kAheadDistance, 0.3f);
    a.minHeight = minHeight;
    a.maxPitch = maxPitch;
    a.clearance = kBlockerMargin;
    a.keepWanted = keepWanted;
    return m_finder.Place(a, blockers(), m_machine, dt, snap);
}

void CameraController::snapBehindTarget() {
    Transform* t = target.get();
    if (!t) return;
    if (!m_transform) m_transform = &transform();
    const auto& s = smoothFollowSettings;
    const Vec3 targetPos = t->position();
    m_chaseYaw = m_smoothTargetAngle;
    m_hasChaseYaw = true;
    Vec3 p = targetPos - (QuatFromEuler({0.0f, m_chaseYaw + m_lookYaw, 0.0f}) * Vec3(0, 0, 1)) * s.distance * m_zoom;
    m_chaseY = targetPos.y + s.height * m_zoom;
    m_hasChaseY = true;
    p.y = m_chaseY + m_lookRise;
    const Vec3 pivot = targetPos + Vec3(0, 1, 0) * s.height * s.viewHeightRatio;
    m_transform->setPosition(frame(*t, pivot, p, targetPos.y + kLowestChase, kMaxChasePitch, false, 0.0f, true));
    m_transform->LookAt(pivot);
}

void CameraController::ChangeCamera() {
    if (!m_transform) m_transform = &transform();
    cycleMode();
    runMode();
}

void CameraController::InitializeMouseOrbit() {
    if (!m_transform) m_transform = &transform();
    m_orbitDistance = orbitSettings.distance;
    m_orbitShown = -1.0f;
    m_hasOrbitRot = false;
    const Vec3 e = m_transform->eulerAngles();
    m_orbitX = e.y;
    m_orbitY = e.x;
}

void CameraController::ResetSmoothFollow() {
    Transform* t = target.get();
    if (!t) return;
    m_smoothLastPos = t->position();
    m_smoothVelocity = t->forward() * 2.0f;
    m_smoothTargetAngle = t->eulerAngles().y;
    m_hasChaseY = false;
    m_hasChaseYaw = false;
    m_lookYaw = m_lookRise = m_lookIdle = 0.0f;
    m_finder.Reset();
    m_hasHeading = false;
    m_settleLeft = 0.0f;
}

void CameraController::DoFixedCamera() {
    // Without a cab marker the view sits at the target's own origin.
    Transform* from = targetFixedPosition ? targetFixedPosition.get() : target.get();
    if (!from || !m_transform) return;
    m_transform->SetPositionAndRotation(from->position(), from->rotation());
}

void CameraController::readLook(float dt) {
    const auto& s = smoothFollowSettings;
    const float dx = Input::GetAxis("Mouse X"), dy = Input::GetAxis("Mouse Y");
    m_zoom = std::clamp(m_zoom - Input::GetAxis("Mouse ScrollWheel") * s.zoomSpeed, s.minZoom, s.maxZoom);
    const bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::GetMouseButton(2);
    if (dx != 0.0f || dy != 0.0f || held) m_lookIdle = 0.0f;
    else m_lookIdle += dt;
    m_lookYaw = std::fmod(m_lookYaw + dx * s.lookSpeed, 360.0f);
    // From just over the ground to well above the vehicle.
    const float height = s.height * m_zoom;
    m_lookRise = std::clamp(m_lookRise - dy * s.lookRiseSpeed, kGroundClearance - height, 1.5f * s.distance * m_zoom - height);
    if (m_lookIdle >= s.lookReturnDelay) {
        m_lookYaw = lerpAngle(m_lookYaw, 0.0f, s.lookReturnDamping * dt);
        m_lookRise = lerp(m_lookRise, 0.0f, s.lookReturnDamping * dt);
    }
}

void CameraController::DoSmoothFollow() {
    Transform* t = target.get();
    if (!t || !m_transform) return;
    const auto& s = smoothFollowSettings;
    const float dt = Time::deltaTime();
    const Vec3 targetPos = t->position();
    // A vehicle placed somewhere else (a level's spawn point) is not a drive: the chase view
    // starts over behind it instead of swinging in from where it was.
    if (glm::length(targetPos - m_smoothLastPos) > kJumpDistance) {
        ResetSmoothFollow();
        snapBehindTarget();
        return;
    }
    const float facing = headingOf(*t);
    if (m_hasHeading && m_hasChaseYaw && std::fabs(deltaAngle(m_heading, facing)) > kHeadingJump) {
        // Turned where it stands: the travel so far no longer says which way is ahead, so the
        // aim is the new heading at once, and the view turns to it from where it is.
        Vec3 f = t->forward();
        f.y = 0.0f;
        if (glm::length(f) > 1e-4f) m_smoothVelocity = glm::normalize(f) * std::max(glm::length(m_smoothVelocity), 1.0f);
        m_smoothTargetAngle = facing;
        m_settleLeft = kSettleSeconds;
        m_settleFrom = m_chaseYaw;
        m_settleAim = facing;
        m_settleTurn = deltaAngle(m_chaseYaw, facing);
    }
    m_heading = facing;
    m_hasHeading = true;
    // A frozen frame (mission panel, pause) has no velocity to measure.
    if (dt > 0.0f) {
        Vec3 v = (targetPos - m_smoothLastPos) / dt;
        m_smoothLastPos = targetPos;
        v.y = 0.0f;
        if (glm::length(v) > 1.0f) {
            // Backing up, the view stays behind the heading: behind the travel it would swing
            // round to look at the machine's front, and the player would not see where it goes.
            Vec3 heading = t->forward();
            heading.y = 0.0f;
            if (glm::dot(v, heading) < 0.0f && glm::length(heading) > 1e-4f)
                v = glm::normalize(heading) * glm::length(v);
            m_smoothVelocity = lerp(m_smoothVelocity, v, s.velocityDamping * dt);
            m_smoothTargetAngle = Atan2(m_smoothVelocity.x, m_smoothVelocity.z) * 57.29578f;
        }
    } else {
        m_smoothLastPos = targetPos;
    }
    if (!s.followVelocity) m_smoothTargetAngle = t->eulerAngles().y;
    readLook(dt);
    if (m_settleLeft > 0.0f) {
        // Smoothly from where it was to behind the heading, the way it set out (a half turn
        // never flips sides midway); the aim's drift since is followed.
        m_settleLeft = std::max(m_settleLeft - dt, 0.0f);
        const float u = 1.0f - m_settleLeft / kSettleSeconds, eased = u * u * (3.0f - 2.0f * u);
        m_chaseYaw = m_settleFrom + (m_settleTurn + deltaAngle(m_settleAim, m_smoothTargetAngle)) * eased;
    } else {
        m_chaseYaw = lerpAngle(m_hasChaseYaw ? m_chaseYaw : m_transform->eulerAngles().y, m_smoothTargetAngle, s.rotationDamping * dt);
    }
    m_hasChaseYaw = true;
    const float y = lerp(m_hasChaseY ? m_chaseY : m_transform->position().y, targetPos.y + s.height * m_zoom, s.heightDamping * dt);
    m_chaseY = y;
    m_hasChaseY = true;
    Vec3 p = targetPos - (QuatFromEuler({0.0f, m_chaseYaw + m_lookYaw, 0.0f}) * Vec3(0, 0, 1)) * s.distance * m_zoom;
    p.y = std::max(y + m_lookRise, targetPos.y + kGroundClearance);
    const Vec3 pivot = targetPos + Vec3(0, 1, 0) * s.height * s.viewHeightRatio;
    // Under a roof the view drops below it and keeps its distance, rather than pulling in onto
    // the cab; by a wall it pulls in, or swings round where pulling in would end on the machine.
    m_transform->setPosition(frame(*t, pivot, p, targetPos.y + kLowestChase, kMaxChasePitch, false, dt, false));
    m_transform->LookAt(pivot);
}

void CameraController::DoMouseOrbit() {
    Transform* t = target.get();
    if (!t || !m_transform) return;
    auto& o = orbitSettings;
    const float dt = Time::deltaTime();
    m_orbitX += Input::GetAxis("Mouse X") * o.horizontalSpeed;
    m_orbitY -= Input::GetAxis("Mouse Y") * o.verticalSpeed;
    const float wheel = Input::GetAxis("Mouse ScrollWheel") * o.distanceSpeed;
    // Held in by a roof or a wall, the view is nearer than the distance asked: the wheel works
    // from what it shows, so a turn toward the screen comes nearer at once, and turns away
    // (which the wall stops) pile up no distance that the next turns in would have to undo.
    if (wheel != 0.0f && m_orbitShown >= 0.0f && m_orbitShown < m_orbitDistance - kHeldIn)
        o.distance = m_orbitDistance = std::max(m_orbitShown, o.minDistance);
    o.distance -= wheel;
    m_orbitY = std::clamp(m_orbitY, o.minVerticalAngle, o.maxVerticalAngle);
    o.distance = std::clamp(o.distance, o.minDistance, o.maxDistance);
    m_orbitDistance = lerp(m_orbitDistance, o.distance, o.distanceDamping * dt);
    const Quat rot = Slerp(m_hasOrbitRot ? m_orbitRot : m_transform->rotation(), QuatFromEuler({m_orbitY, m_orbitX, 0.0f}),
                                std::clamp(dt * o.orbitDamping, 0.0f, 1.0f));
    m_orbitRot = rot;
    m_hasOrbitRot = true;
    m_transform->setRotation(rot);
    const Vec3 pivot = t->position();
    Vec3 p = pivot + rot * Vec3(0, 0, -m_orbitDistance);
    // Tilted up past the ground, the view stays over it and keeps the vehicle in sight.
    const bool underground = p.y < pivot.y + kGroundClearance;
    if (underground) p.y = pivot.y + kGroundClearance;
    // The player's own view wherever it is fit, pulled in; otherwise the nearest fit one to it.
    const Vec3 shown = frame(*t, pivot, p, pivot.y + kGroundClearance, o.maxVerticalAngle, true, dt, false);
    m_orbitShown = glm::distance(shown, pivot);
    m_transform->setPosition(shown);
    if (underground || m_finder.adjusted()) m_transform->LookAt(pivot);
}

void CameraController::ResetCamToForward() {
    if (!m_transform) m_transform = &transform();
    m_orbitX = 0.0f;
    m_orbitY = 0.0f;
    m_orbitDistance = orbitSettings.distance;
    // Forward is the world's +z here, whichever way the vehicle faces.
    m_transform->setRotation(QuatFromEuler({0, 0, 0}));
    if (Transform* t = target.get()) {
        m_transform->setPosition(t->position() + m_transform->rotation() * Vec3(0, 0, -m_orbitDistance));
        m_transform->LookAt(t->position());
    }
    // Reads the angles back from the new pose, so the next orbit frame continues from it.
    InitializeMouseOrbit();
}

}  // namespace hm

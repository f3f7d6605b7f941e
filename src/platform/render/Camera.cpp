/*
 * Maps points between world, viewport and screen for a camera, and keeps the camera listed in its
 * scene's RenderWorld while it is enabled. The conversions rest on matrices(), which compares the
 * camera's current pose, lens and aspect with the cached ones and rebuilds only on a difference.
 * Screen conversions are the viewport ones plus the offset and pixel size that rect gives on the
 * current screen.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Screen.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/SceneManager.h"

namespace hm {

// A tagged camera wins wherever it stands in the list; the first one is only the fallback. Null
// when there is no active scene, no RenderWorld or no camera in it.
Camera* Camera::main() {
    Scene* s = SceneManager::GetActiveScene();
    RenderWorld* w = s ? s->findSystem<RenderWorld>() : nullptr;
    if (!w) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : w->cameras()) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    Scene* s = SceneManager::GetActiveScene();
    RenderWorld* w = s ? s->findSystem<RenderWorld>() : nullptr;
    return w ? w->cameras() : std::vector<Camera*>{};
}

// Adding 0.5 before the cast rounds to the nearest pixel: 1281 * 0.5 = 640.5 gives 641. The
// minimum of 1 keeps aspect() and the screen conversions from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(static_cast<float>(Screen::width()) * rect.width + 0.5f)); }
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(static_cast<float>(Screen::height()) * rect.height + 0.5f));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

const Camera::Matrices& Camera::matrices() const {
    Matrices& m = matrices_;
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    const float a = aspect();
    // NaN never equals itself, so a fresh cache always misses.
    if (position == m.position && rotation == m.rotation && fieldOfView == m.fieldOfView && nearClipPlane == m.nearClip &&
        farClipPlane == m.farClip && orthographicSize == m.size && a == m.aspect && orthographic == m.orthographic)
        return m;
    // The raw field values are stored, not the clamped ones used below; otherwise an out-of-range
    // lens would miss the cache on each call.
    m.position = position;
    m.rotation = rotation;
    m.fieldOfView = fieldOfView;
    m.nearClip = nearClipPlane;
    m.farClip = farClipPlane;
    m.size = orthographicSize;
    m.aspect = a;
    m.orthographic = orthographic;
    // Built from rotation and position alone, so the transform's scale never reaches the view
    // matrix.
    Mat4 world = glm::mat4_cast(rotation);
    world[3] = Vec4(position, 1.0f);
    m.view = glm::inverse(world);
    // The projection divides by f - n, so the far plane is kept beyond the near one.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * a;
        m.projection = glm::orthoLH_NO(-w, w, -h, h, n, f);
    } else {
        m.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), a, n, f);
    }
    m.viewProjection = m.projection * m.view;
    m.inverseViewProjection = glm::inverse(m.viewProjection);
    return m;
}

Vec3 Camera::ViewportMapper::operator()(const Vec3& world) const {
    const Vec4 view = view_ * Vec4(world, 1.0f);
    const Vec4 clip = projection_ * view;
    // In perspective clip.w equals view.z, which is zero in the camera's own plane. Behind the
    // camera it is negative and mirrors x and y, so callers should check the sign of the returned
    // z.
    const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Camera::ViewportMapper Camera::WorldToViewport() const {
    const Matrices& m = matrices();
    // The mapper copies both matrices and does not follow later camera moves.
    return ViewportMapper(m.view, m.projection);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const { return WorldToViewport()(world); }

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {rect.x * static_cast<float>(Screen::width()) + v.x * static_cast<float>(pixelWidth()),
            rect.y * static_cast<float>(Screen::height()) + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    const Ray r = ViewportPointToRay(Vec2(vp));
    // The ray's direction has unit length; scale it so that its forward component is vp.z.
    const Vec3 fwd = transform().forward();
    // The cosine between ray and forward: at 0.8, a depth of 4 needs 4 / 0.8 = 5 along the ray.
    const float along = glm::dot(r.direction, fwd);
    // Orthographic rays start on the near plane, so that distance is already covered.
    if (orthographic) return r.origin + fwd * (vp.z - nearClipPlane);
    return transform().position() + r.direction * (vp.z / std::max(along, 1e-6f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    const float vx = (s.x - rect.x * static_cast<float>(Screen::width())) / static_cast<float>(pixelWidth());
    const float vy = (s.y - rect.y * static_cast<float>(Screen::height())) / static_cast<float>(pixelHeight());
    return ViewportToWorldPoint({vx, vy, s.z});
}

Ray Camera::ViewportPointToRay(const Vec2& vp) const {
    const Mat4& inv = matrices().inverseViewProjection;
    const Vec2 ndc = vp * 2.0f - 1.0f;
    // Unprojects the pixel's near (-1) and far (1) depths; the ray therefore starts on the near
    // plane, not at the camera's position.
    Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vec3(a);
    r.direction = glm::normalize(Vec3(b) - Vec3(a));
    return r;
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
    const float vx = (s.x - rect.x * static_cast<float>(Screen::width())) / static_cast<float>(pixelWidth());
    const float vy = (s.y - rect.y * static_cast<float>(Screen::height())) / static_cast<float>(pixelHeight());
    return ViewportPointToRay({vx, vy});
}

void Camera::OnEnable() { scene().system<RenderWorld>().Add(this); }
void Camera::OnDisable() {
    // Does nothing when the scene has no RenderWorld.
    if (auto* w = scene().findSystem<RenderWorld>()) w->Remove(this);
}

}  // namespace hm

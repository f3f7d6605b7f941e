/*
 * Finds the scene's cameras and converts points between world, viewport and screen. Both static
 * lookups read the active scene's RenderWorld, which cameras join in OnEnable and leave in
 * OnDisable. The matrices are built anew from the transform and the public fields on each call, so
 * no cache can go stale. Screen conversions wrap the viewport ones, adding the offset and pixel
 * size of rect.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Screen.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene/SceneManager.h"

namespace hm {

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

// Adding 0.5 before the cast rounds to the nearest pixel: 1281 * 0.5 + 0.5 gives 641. The minimum
// of 1 keeps aspect() from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(static_cast<float>(Screen::width()) * rect.width + 0.5f)); }
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(static_cast<float>(Screen::height()) * rect.height + 0.5f));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Inverts a pose made of rotation and position alone; the transform's scale stays out, so view z
// remains a world distance.
Mat4 Camera::worldToCameraMatrix() const {
    Mat4 m = glm::mat4_cast(transform().rotation());
    m[3] = Vec4(transform().position(), 1.0f);
    return glm::inverse(m);
}

Mat4 Camera::projectionMatrix() const {
    // The clamps keep near above zero and far beyond near, as the projection divides by their
    // difference.
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f)), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // Behind a perspective camera w is negative, so x and y come out mirrored; callers must check
    // that the returned z is positive.
    const float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {rect.x * static_cast<float>(Screen::width()) + v.x * static_cast<float>(pixelWidth()),
            rect.y * static_cast<float>(Screen::height()) + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
    const Ray r = ViewportPointToRay(Vec2(vp));
    // The ray's direction has unit length; scale it so that its forward component is vp.z.
    const Vec3 fwd = transform().forward();
    const float along = glm::dot(r.direction, fwd);
    // An orthographic ray starts on the near plane, so that distance is already covered: z 10 with
    // near 0.3 steps 9.7.
    if (orthographic) return r.origin + fwd * (vp.z - nearClipPlane);
    // Perspective rays all pass through the camera's position. With a forward component of 0.8, z
    // 4 needs 5 units along the ray.
    return transform().position() + r.direction * (vp.z / std::max(along, 1e-6f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    const float vx = (s.x - rect.x * static_cast<float>(Screen::width())) / static_cast<float>(pixelWidth());
    const float vy = (s.y - rect.y * static_cast<float>(Screen::height())) / static_cast<float>(pixelHeight());
    return ViewportToWorldPoint({vx, vy, s.z});
}

// Unprojects the pixel at clip depths -1 and 1 and joins the two points, which serves both
// projections. The origin therefore lies on the near plane, not at the camera.
Ray Camera::ViewportPointToRay(const Vec2& vp) const {
    const Mat4 inv = glm::inverse(viewProjectionMatrix());
    const Vec2 ndc = vp * 2.0f - 1.0f;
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
    if (auto* w = scene().findSystem<RenderWorld>()) w->Remove(this);
}

}  // namespace hm

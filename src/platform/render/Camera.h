#pragma once
// A camera: perspective or orthographic, what it clears to, and the conversions between the
// world, the viewport (0..1) and the screen (pixels from the bottom-left corner, as the user
// interface's coordinates are).
#include <cmath>
#include <vector>

#include "platform/base/Color.h"
#include "platform/scene/Component.h"

namespace hm {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Normalized viewport rectangle of a camera.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Behaviour {
    HM_COMPONENT(Camera, Behaviour)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in metres
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
    float depth = 0.0f;  // cameras draw in increasing depth
    ViewRect rect;

    // The enabled camera tagged "MainCamera" in the active scene, else the first enabled one.
    static Camera* main();
    // Enabled cameras of the active scene in drawing order.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Camera space keeps the scene's convention: +z ahead, +x right, +y up.
    Mat4 worldToCameraMatrix() const { return matrices().view; }
    // Camera space to clip space (depth -1..1).
    Mat4 projectionMatrix() const { return matrices().projection; }
    Mat4 viewProjectionMatrix() const { return matrices().viewProjection; }

    // x, y in screen pixels (bottom-left origin), z the distance ahead of the camera in metres.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // The same for many points in a row while the camera stands still: its matrices looked at
    // once (checking them is most of a single point's cost).
    class ViewportMapper {
    public:
        Vec3 operator()(const Vec3& world) const;

    private:
        friend class Camera;
        explicit ViewportMapper(const Mat4& view, const Mat4& projection) : view_(view), projection_(projection) {}
        Mat4 view_, projection_;
    };
    ViewportMapper WorldToViewport() const;
    // z is the distance ahead of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec2& screen) const;
    Ray ViewportPointToRay(const Vec2& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The matrices and the inverse of their product, made again only once the camera moved or
    // its lens or the screen changed: the game converts points many times a frame.
    struct Matrices {
        Vec3 position{NAN};
        Quat rotation{NAN, NAN, NAN, NAN};
        float fieldOfView = NAN, nearClip = NAN, farClip = NAN, size = NAN, aspect = NAN;
        bool orthographic = false;
        Mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f}, inverseViewProjection{1.0f};
    };
    const Matrices& matrices() const;
    mutable Matrices matrices_;
};

}  // namespace hm

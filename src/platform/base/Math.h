#pragma once
// The vector, quaternion and matrix types of the whole platform (GLM underneath).
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// atan2 of floats, the same to the last bit on every processor the game runs on: the C
// library's float atan2 rounds differently on aarch64 and x86-64 (its double one does not), and
// a bearing a bit off steers a run onto another path.
inline float Atan2(float y, float x) { return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))); }
// The same for asin, and for the slerp that takes an acos (glm's works in float).
inline float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
inline Quat Slerp(const Quat& a, Quat b, float t) {
    float c = glm::dot(a, b);
    if (c < 0.0f) {
        b = -b;
        c = -c;
    }
    // Nearly the same rotation: a straight blend (as glm does), clear of a division by sin(0).
    if (c > 1.0f - glm::epsilon<float>()) return a * (1.0f - t) + b * t;
    const float angle = static_cast<float>(std::acos(static_cast<double>(c)));
    return (std::sin((1.0f - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle);
}

}  // namespace hm

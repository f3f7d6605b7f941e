#pragma once
// The vector, quaternion and matrix types of the whole platform (GLM underneath).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

}  // namespace hm

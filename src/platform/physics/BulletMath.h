#pragma once
// Conversions between the scene's math and Bullet's. Coordinates carry over unchanged: both
// sides use the same numbers, the renderer deals with handedness.
#include <LinearMath/btTransform.h>

#include "platform/scene/Transform.h"

namespace hm {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(glm::normalize(q)), ToBt(p)); }
inline btTransform ToBt(const Mat4& m) {
    btTransform t;
    t.setOrigin(btVector3(m[3][0], m[3][1], m[3][2]));
    btMatrix3x3 b(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
    t.setBasis(b);
    return t;
}

}  // namespace hm

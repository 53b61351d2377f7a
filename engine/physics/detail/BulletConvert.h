// Internal to engine/physics, for its Bullet adapter files: conversions between engine math types
// and Bullet's. Both use the same quaternion algebra and component order, so values pass unchanged.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 ToEngine(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion ToEngine(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

}  // namespace engine

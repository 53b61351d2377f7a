/*
 * Reports an obstacle's switching and destruction to the navigation world and works out the
 * world-space box that a bake cuts. Enabling and disabling send the same call with true;
 * destruction sends false.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/navigation/detail/NavWorld.h"

namespace engine {

void NavMeshObstacle::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("center", center);
    r.Field("size", size);
    r.Field("carving", carving);
}

void NavMeshObstacle::OnEnable() {
    detail::NavWorld::Get().ObstacleChanged(this, true);
}
void NavMeshObstacle::OnDisable() {
    detail::NavWorld::Get().ObstacleChanged(this, true);
}
void NavMeshObstacle::OnDestroy() {
    detail::NavWorld::Get().ObstacleChanged(this, false);
}

void NavMeshObstacle::GetWorldBounds(Vector3& min, Vector3& max) const {
    const Transform* t = transform();
    // A negative size counts as zero, so min cannot end up above max.
    const Vector3 half = Vector3::Max(size, Vector3::zero()) * 0.5f;
    // Inverted limits let the first corner set both. A 2 x 2 box turned 45 degrees about y gives
    // bounds about 2.83 wide.
    min = Vector3::positiveInfinity();
    max = Vector3::negativeInfinity();
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                             center.z + ((i & 4) ? half.z : -half.z));
        const Vector3 w = t ? t->TransformPoint(corner) : corner;
        min = Vector3::Min(min, w);
        max = Vector3::Max(max, w);
    }
}

}  // namespace engine

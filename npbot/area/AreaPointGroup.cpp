/*
 * Picks random successors and target points for a bot's route and filters the group's suicide
 * points by position. The filter passes each point through IsFrontOf, which tests it against a
 * plane set ahead of the target.
 */
#include "npbot/area/AreaPointGroup.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "kiln/extensions/ListExtension.h"
#include "npbot/area/BotSuicidePoint.h"

namespace NPBot {

AreaPointGroup* AreaPointGroup::GetRandomNextGroup() const {
    // An empty list has no element to pick, so it is answered before the random choice.
    if (NextGroups.empty()) return nullptr;
    return KilnExtension::ListExtension::RandomElement(NextGroups).get();
}

engine::Transform* AreaPointGroup::GetRandomPoint() const {
    if (Points.empty()) return nullptr;
    return KilnExtension::ListExtension::RandomElement(Points).get();
}

std::vector<BotSuicidePoint*> AreaPointGroup::GetValidSuicidePoints(const engine::Vector3& target,
                                                                    const engine::Vector3& direction,
                                                                    float minFrontDistance) const {
    std::vector<BotSuicidePoint*> out;
    GetValidSuicidePoints(target, direction, minFrontDistance, out);
    return out;
}

void AreaPointGroup::GetValidSuicidePoints(const engine::Vector3& target, const engine::Vector3& direction,
                                           float minFrontDistance, std::vector<BotSuicidePoint*>& out) const {
    out.clear();
    for (const engine::Ref<BotSuicidePoint>& ref : SuicidePoints) {
        BotSuicidePoint* point = ref.get();
        // An entry whose object is gone is skipped before its transform is read.
        if (point == nullptr) continue;
        if (IsFrontOf(point->transform()->position(), target, direction, minFrontDistance))
            out.push_back(point);
    }
}

bool AreaPointGroup::IsFrontOf(const engine::Vector3& position, const engine::Vector3& target,
                               const engine::Vector3& direction, float minFrontDistance) {
    // With target (0, 0, 0), direction (0, 0, 1) and distance 2, a position at z = 5 gives offset
    // 3 and passes; z = 1 gives -1 and fails.
    engine::Vector3 v = position - (target + direction * minFrontDistance);
    const float length = v.magnitude();
    // A position at the reference point itself becomes zero instead of dividing by zero, and so
    // counts as not in front.
    v = length > 0.00001f ? v / length : engine::Vector3::zero();
    return engine::Vector3::Dot(direction, v) > 0;
}

void AreaPointGroup::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("Points", Points);
    r.Field("NextGroups", NextGroups);
    r.Field("SuicidePoints", SuicidePoints);
}

}  // namespace NPBot

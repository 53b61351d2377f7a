// A set of interchangeable target points of a parkour area, the groups that may follow it, and
// the suicide points a bot may use while heading for it.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace NPBot {

class BotSuicidePoint;

class AreaPointGroup : public engine::Behaviour {
public:
    static constexpr const char* AreaPointTag = "AreaPoint";  // the tag of point objects (authoring)

    std::vector<engine::Ref<engine::Transform>> Points;   // candidate targets; at least one
    std::vector<engine::Ref<AreaPointGroup>> NextGroups;  // empty: the last group of its area
    std::vector<engine::Ref<BotSuicidePoint>> SuicidePoints;

    bool HasNext() const { return !NextGroups.empty(); }

    // Uniform picks; none when the list is empty.
    AreaPointGroup* GetRandomNextGroup() const;
    engine::Transform* GetRandomPoint() const;

    // The suicide points, in list order, that lie beyond the plane crossing `direction`
    // (a unit vector) `minFrontDistance` ahead of `target`. The second form fills `out` (cleared
    // first), so a caller that keeps the list allocates nothing once it has grown.
    std::vector<BotSuicidePoint*> GetValidSuicidePoints(const engine::Vector3& target,
                                                        const engine::Vector3& direction,
                                                        float minFrontDistance) const;
    void GetValidSuicidePoints(const engine::Vector3& target, const engine::Vector3& direction,
                               float minFrontDistance, std::vector<BotSuicidePoint*>& out) const;
    // The dot product of `direction` and the normalised offset of `position` from the point
    // `minFrontDistance` ahead of `target` is above 0 (exactly on the plane is not in front).
    static bool IsFrontOf(const engine::Vector3& position, const engine::Vector3& target,
                          const engine::Vector3& direction, float minFrontDistance);

    void Reflect(engine::Reflector& r) override;
};

}  // namespace NPBot

// The flying-points effect: icons hop out from a world point and fly into a bar, which springs
// at each arrival.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class RectTransform;
class Sprite;
class Template;
}  // namespace engine

namespace KilnExtension::Animation {

class GetPointBar : public engine::Behaviour {
public:
    static constexpr const char* IconPrefabPath = "Prefabs/JumpIcon";

    engine::Ref<engine::RectTransform> destination;  // where the icons fly to
    std::shared_ptr<engine::Sprite> icon;            // the picture of each icon
    float jumpPower = 50;                            // height of the hop [canvas units], >= 0
    float jumpRange = 100;       // the hop lands within this of the start in x and y [canvas units]
    float timeIncrease = 0.15f;  // each later icon flies this much longer [s of real time], >= 0
    float totalTimeRoot = 1;     // flight of the first icon [s of real time], > 0
    // The icon template (loaded from IconPrefabPath at first activation when not set).
    std::shared_ptr<engine::Template> iconPrefab;

    // Flies `quantities` icons from the world `position`; `stepFinish` runs at each arrival and
    // `finish` once after the last (at once, next frame, for no icons). Either may be empty.
    void Get(int quantities, const engine::Vector3& position, std::function<void()> stepFinish,
             std::function<void()> finish);

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEGet(int quantities, engine::Vector3 position, std::function<void()> stepFinish,
                          std::function<void()> finish);
    void SpringDestination();

    engine::SequenceHandle iconSeq;  // the destination's spring
};

}  // namespace KilnExtension::Animation

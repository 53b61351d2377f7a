// A small level-scaled float authored on a component: boostValue + levelIncreaseValue x level.
#pragma once

#include <string>

namespace engine {
class Reflector;
}

namespace KilnExtension {

struct FloatBooster {
    float boostValue = 0;
    float levelIncreaseValue = 0;

    float GetBoostValue(int level) const {
        return boostValue + levelIncreaseValue * static_cast<float>(level);
    }
    // "+" when the value at that level is above zero, else the empty text.
    std::string GetDescriptionPrefix(int level) const { return GetBoostValue(level) > 0 ? "+" : ""; }

    void Reflect(engine::Reflector& r);
};

}  // namespace KilnExtension

using FloatBooster = KilnExtension::FloatBooster;

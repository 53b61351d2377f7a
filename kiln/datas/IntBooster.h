// A small level-scaled integer authored on a component: boostValue + levelIncreaseValue x level.
#pragma once

#include <string>

namespace engine {
class Reflector;
}

namespace KilnExtension {

struct IntBooster {
    int boostValue = 0;
    int levelIncreaseValue = 0;

    int GetBoostValue(int level) const { return boostValue + levelIncreaseValue * level; }
    // "+" when the value at that level is above zero, else the empty text.
    std::string GetDescriptionPrefix(int level) const { return GetBoostValue(level) > 0 ? "+" : ""; }

    void Reflect(engine::Reflector& r);
};

}  // namespace KilnExtension

using IntBooster = KilnExtension::IntBooster;

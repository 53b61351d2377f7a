#include "kiln/extensions/RandomExtension.h"

#include "engine/core/Random.h"
#include "engine/math/Mathf.h"

namespace KilnExtension {

bool RandomExtension::Bool(float ratio) {
    // A NaN ratio fails the comparisons inside Clamp01 unpredictably; it counts as never.
    if (!(ratio == ratio)) return false;
    return engine::Random::value() < engine::Mathf::Clamp01(ratio);
}

}  // namespace KilnExtension

/*
 * Compares the current screen's proportion with that of a reference screen. Both ratios come from
 * the same Ratio helper with the same match type, so their quotient measures only the change in
 * shape, not in resolution.
 */
#include "kiln/extensions/CameraExtension.h"

#include <cmath>

#include "engine/core/Screen.h"

namespace KilnExtension {
namespace {

float Ratio(AutoSizeMatchType matchType, float width, float height) {
    return matchType == AutoSizeMatchType::Height ? height / width : width / height;
}

bool Usable(float ratio) {
    // A zero divisor gives infinity or NaN and a zero numerator gives 0; all three are rejected.
    return std::isfinite(ratio) && ratio > 0;
}

}  // namespace

float CameraExtension::GetCurrentRatio(AutoSizeMatchType matchType) {
    return Ratio(matchType, static_cast<float>(engine::Screen::width()),
                 static_cast<float>(engine::Screen::height()));
}

float CameraExtension::GetDefaultRatio(AutoSizeMatchType matchType, const engine::Vector2& defaultScreen) {
    return Ratio(matchType, defaultScreen.x, defaultScreen.y);
}

float CameraExtension::GetSizeRatioByScreen(AutoSizeMatchType matchType,
                                            const engine::Vector2& defaultScreen) {
    const float current = GetCurrentRatio(matchType);
    const float original = GetDefaultRatio(matchType, defaultScreen);
    if (!Usable(current) || !Usable(original)) return 1;
    // With Height, 2400 x 1080 against 1920 x 1080 is 0.45 / 0.5625 = 0.8.
    return current / original;
}

}  // namespace KilnExtension

// Screen-shape ratios for keeping a camera's framing across screens of other proportions.
#pragma once

#include "engine/math/Vector2.h"

namespace KilnExtension {

// Which proportion a camera keeps: Width compares width / height, Height height / width.
enum class AutoSizeMatchType { Width = 0, Height = 1 };

class CameraExtension {
public:
    // The current screen's ratio over the default screen's: 1 on the screen the camera was
    // framed for; 1.25 for a 2400 x 1080 screen against 1920 x 1080 with Width. A screen or
    // default size with a zero or negative side gives 1 (no re-framing) instead of an infinite
    // or negative size.
    static float GetSizeRatioByScreen(AutoSizeMatchType matchType, const engine::Vector2& defaultScreen);
    // The ratio of the current screen (engine::Screen).
    static float GetCurrentRatio(AutoSizeMatchType matchType);
    static float GetDefaultRatio(AutoSizeMatchType matchType, const engine::Vector2& defaultScreen);
};

}  // namespace KilnExtension

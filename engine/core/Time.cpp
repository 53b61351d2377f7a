/*
 * Reads the frame loop's time values from the World and checks the few that game code may set. No
 * time is advanced here. While the World is in a fixed step, the plain time and delta calls answer
 * with the fixed values, so the same game code works in both phases.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace {
detail::World& W() {
    return detail::World::Get();
}
}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    return W().inFixedStep ? W().fixedTime : W().time;
}
float Time::deltaTime() {
    return W().inFixedStep ? W().fixedDeltaTime : static_cast<float>(W().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(W().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return W().unscaledTime;
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(W().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    // Without a clock this falls back to the unscaled frame time.
    return W().clock ? W().clock->Now() : W().unscaledTime;
}

float Time::fixedDeltaTime() {
    return W().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with zero and negative values.
    if (!(seconds >= 0.0001f)) {
        Debug::LogWarning("[Time] fixedDeltaTime must be positive; using 0.0001");
        seconds = 0.0001f;
    }
    W().fixedDeltaTime = seconds;
}
float Time::fixedTime() {
    return static_cast<float>(W().fixedTime);
}
float Time::fixedUnscaledTime() {
    return static_cast<float>(W().fixedUnscaledTime);
}
bool Time::inFixedTimeStep() {
    return W().inFixedStep;
}

float Time::timeScale() {
    return W().timeScale;
}
void Time::SetTimeScale(float scale) {
    // The negation lets NaN in here too. Examples: 150 becomes 100, -2 becomes 0 and NaN becomes
    // 1, which is normal speed.
    if (!(scale >= 0.0f && scale <= 100.0f)) {
        float clamped = std::isnan(scale) ? 1.0f : (scale < 0 ? 0.0f : 100.0f);
        Debug::LogWarning("[Time] timeScale " + std::to_string(scale) + " is outside 0..100; using " +
                          std::to_string(clamped));
        scale = clamped;
    }
    W().timeScale = scale;
}

float Time::maximumDeltaTime() {
    return W().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Zero, negative values and NaN leave the old cap in place, unlike SetFixedDeltaTime, which
    // substitutes its minimum.
    if (!(seconds > 0)) {
        Debug::LogWarning("[Time] maximumDeltaTime must be positive; ignored");
        return;
    }
    W().maximumDeltaTime = seconds;
}

std::int64_t Time::frameCount() {
    return W().frameCount;
}

}  // namespace engine

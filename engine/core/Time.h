// Game time (scaled, capped per frame, stands still at time scale 0) and real time, as the frame
// loop advances them. All values are in seconds.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Game time at the start of this frame; inside FixedUpdate, the time of the fixed step.
    static float time();
    static double timeAsDouble();
    // Game seconds of this frame: min(real frame duration, maximumDeltaTime) * timeScale;
    // inside FixedUpdate, fixedDeltaTime.
    static float deltaTime();
    // Real seconds, summed over frames / of this frame (not capped, not scaled).
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    // Real seconds since start-up as the loop's clock reads them now (may advance within a frame).
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();

    static float fixedDeltaTime();                 // game seconds per fixed step; 0.02 by default
    static void SetFixedDeltaTime(float seconds);  // > 0; smaller values are raised to 0.0001
    static float fixedTime();                      // game time of the latest fixed step
    static float fixedUnscaledTime();              // real time of the latest fixed step
    static bool inFixedTimeStep();

    static float timeScale();
    static void SetTimeScale(float scale);  // 0..100; out-of-range values are clamped and logged

    static float maximumDeltaTime();  // cap on a frame's duration before scaling; 0.3333 default
    static void SetMaximumDeltaTime(float seconds);

    // Frames started so far; 1 during the first frame.
    static std::int64_t frameCount();
};

}  // namespace engine

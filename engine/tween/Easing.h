// Evaluates the easing curves of Ease.h, for tweens and for code that eases values by hand.
#pragma once

#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

// A custom curve: elapsed time [0, 1] to progress (should give 0 at 0 and 1 at 1).
using EaseFunction = std::function<float(float)>;

class Easing {
public:
    // The overshoot of Back curves (about 10 %) and the amplitude of Elastic ones.
    static constexpr float kDefaultOvershoot = 1.70158f;

    // Progress at elapsed time t (clamped to [0, 1]). overshootOrAmplitude: Back's overshoot or
    // Elastic's amplitude (>= 1; smaller amplitudes count as 1); period: Elastic's period as a
    // fraction of the duration, 0 for the usual one (0.3, or 0.45 for InOutElastic). Unset and
    // Custom evaluate as Linear here.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
                          float period = 0);

    // The name as written in content ("InOutSine"); "Unset" for values out of range.
    static const char* Name(Ease ease);
    // Reads a name written by Name(); false (and `out` unchanged) for an unknown name.
    static bool TryParse(const char* name, Ease& out);
};

}  // namespace engine

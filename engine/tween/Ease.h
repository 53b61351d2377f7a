// The easing curves a tween can follow: the Penner set, plus a user-supplied curve.
#pragma once

namespace engine {

// Each curve maps elapsed time [0, 1] to progress; every curve starts at 0 and ends at 1, and
// Back and Elastic overshoot in between. Unset means "the global default" (Tweens::defaultEaseType).
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // A curve given as a function (TweenHandle::SetEase(EaseFunction)).
    Custom,
};

}  // namespace engine

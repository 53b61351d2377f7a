// The Penner easing equations, normalised to elapsed time and progress in [0, 1].
#include "engine/tween/Easing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Turns an elapsed fraction into eased progress with closed-form formulas, and converts curve
// names to and from the enum. Evaluate settles both ends first, so the formulas below it see only
// times strictly between 0 and 1, then picks one formula by curve. Bounce and Elastic lean on the
// small helpers here, with the "In" bounce built by mirroring the "Out" one. Name and TryParse
// scan one shared table, so a curve needs a row there to survive a round trip through text.
// Nothing is kept between calls.
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

// Four parabolas of the same steepness, joined where each reaches 1. As k is 2.75 squared, the
// first hits 1 at t = 1/2.75; the next is centred on 1.5/2.75 with its low point at 0.75, and half
// a unit either side adds 0.25, giving 1 again. Changing k or one offset alone opens a jump at the
// joins.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The bounce run backwards and upside down: t = 0 gives 1 - OutBounce(1) = 0, and the small
// bounces come first.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// The phase shift that makes the wave of amplitude `a` start at 0.
float ElasticShift(float& a, float p) {
    // `a` is raised in place because the caller multiplies by it afterwards. Below 1 the arcsine
    // of 1/a has no value; at exactly 1 it is a quarter turn, hence p / 4.
    if (a < 1.0f) {
        a = 1.0f;
        return p / 4.0f;
    }
    // With a = 1.70158 and p = 0.3 the shift is about 0.03. The sine at -shift is then -1/a, which
    // the amplitude turns into exactly -1.
    return p / kTwoPi * std::asin(1.0f / a);
}

struct NamedEase {
    const char* name;
    Ease ease;
};

// Order does not matter, as both lookups compare row by row. A curve left out would be named
// "Unset" and could not be parsed.
constexpr NamedEase kNames[] = {
    {"Unset", Ease::Unset},           {"Linear", Ease::Linear},
    {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},
    {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
    {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},
    {"OutExpo", Ease::OutExpo},       {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InElastic", Ease::InElastic},
    {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InBounce", Ease::InBounce},
    {"OutBounce", Ease::OutBounce},   {"InOutBounce", Ease::InOutBounce},
    {"Custom", Ease::Custom},
};

}  // namespace

float Easing::Evaluate(Ease ease, float t, float s, float period) {
    if (!(t > 0)) return 0;  // NaN too
    // Exact ends matter for curves that only come close: InExpo's formula gives about 0.001 at t =
    // 0, and OutExpo's stops as far short of 1.
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Unset:
        case Ease::Custom:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // Both halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            // u runs from -1 to 0. Even powers lose its sign and are subtracted from 1, while odd
            // powers stay negative and are added to 1.
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return 1.0f + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f + 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InElastic: {
            const float p = period > 0 ? period : 0.3f;
            float a = s;
            const float shift = ElasticShift(a, p);
            const float u = t - 1.0f;
            // At t = 1 the sine term is -1/a, so the leading minus brings the curve to 1.
            return -(a * std::exp2(10.0f * u) * std::sin((u - shift) * kTwoPi / p));
        }
        case Ease::OutElastic: {
            const float p = period > 0 ? period : 0.3f;
            float a = s;
            const float shift = ElasticShift(a, p);
            return a * std::exp2(-10.0f * t) * std::sin((t - shift) * kTwoPi / p) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float p = period > 0 ? period : 0.45f;
            float a = s;
            const float shift = ElasticShift(a, p);
            const float u = 2.0f * t - 1.0f;
            // u runs from -1 to 1 and the halves meet at u = 0, where both give 0.5.
            if (u < 0) return -0.5f * a * std::exp2(10.0f * u) * std::sin((u - shift) * kTwoPi / p);
            return 0.5f * a * std::exp2(-10.0f * u) * std::sin((u - shift) * kTwoPi / p) + 1.0f;
        }
        case Ease::InBack:
            // The -s term pulls the curve below 0 early on: at the default s it dips to about -0.1
            // near t = 0.42.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which would shrink the overshoot; the larger factor
            // keeps it at about 10 % for the default s.
            const float k = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * u * u * ((k + 1.0f) * u - k);
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * InBounce(2.0f * t) : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that is no enumerator, which then runs as Linear.
    return t;
}

const char* Easing::Name(Ease ease) {
    for (const NamedEase& n : kNames)
        if (n.ease == ease) return n.name;
    return "Unset";
}

// The match is exact, including case, and `out` is written only on success.
bool Easing::TryParse(const char* name, Ease& out) {
    if (!name) return false;
    for (const NamedEase& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

}  // namespace engine

// Out-of-line Mathf: damping, rounding, powers of two, colour-space curves and noise.
#include "engine/math/Mathf.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {

// Step in seconds used while no provider is set.
constexpr float kDefaultDeltaTime = 1.0f / 60.0f;

// A function-local static is built on first use, so the provider can be set or read during another
// file's static initialisation. It starts out empty.
Mathf::DeltaTimeProvider& DeltaProvider() {
    static Mathf::DeltaTimeProvider provider;
    return provider;
}

// Ken Perlin's reference permutation, so the noise field is the same on every machine.
constexpr std::uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the index, so callers can pass sums such as Perm(xi) + yi + 1 without a range
// check, and the noise repeats every 256 cells.
int Perm(int i) {
    return kPermutation[i & 255];
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope and curvature at both ends, so neighbouring
// cells join without a visible crease.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Dot product of the offset with one of eight gradient directions picked by the hash.
float Gradient(int hash, float x, float y) {
    // The low three bits choose among four diagonals and four axis directions. With a zero offset
    // each of them gives 0.
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

// Follows the target like a critically damped spring. currentVelocity carries the state between
// calls, so the caller keeps one variable per smoothed value and passes it back unchanged.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // With no time passing the overshoot correction below would divide zero by zero.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps the division for omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Pade approximation of exp(-x), accurate for the step sizes of a frame loop.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    // Limits speed by limiting the distance the spring sees: with maxSpeed 10 and smoothTime 0.5,
    // change is at most 5 either way. The target is then moved to match, and originalTarget keeps
    // the real one for the overshoot test.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when a rising value went above the target, or when a falling one reached or went below
    // it. Heading from 0 to 10, an output of 10.2 is set to 10 and the velocity cleared, so it
    // does not swing back.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, DefaultDeltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    // The target is restated relative to current, so the spring works on plain numbers: if
    // DeltaAngle(350, 10) is 20, it heads for 370. The result is not wrapped back into one turn.
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                      deltaTime);
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, DefaultDeltaTime());
}

// Replaces the one provider shared by the whole process. An empty one brings back the fixed
// fallback step.
void Mathf::SetDefaultDeltaTimeProvider(DeltaTimeProvider provider) {
    DeltaProvider() = std::move(provider);
}

float Mathf::DefaultDeltaTime() {
    const DeltaTimeProvider& provider = DeltaProvider();
    // The provider is asked on every call, so the damping overloads without a deltaTime follow the
    // current value.
    return provider ? provider() : kDefaultDeltaTime;
}

float Mathf::Min(std::initializer_list<float> values) {
    // An empty list gives 0, because begin() must not be dereferenced then. The other list
    // overloads of Min and Max do the same.
    if (values.size() == 0) return 0.0f;
    float result = *values.begin();
    for (float v : values) result = Min(result, v);
    return result;
}

int Mathf::Min(std::initializer_list<int> values) {
    if (values.size() == 0) return 0;
    int result = *values.begin();
    for (int v : values) result = Min(result, v);
    return result;
}

float Mathf::Max(std::initializer_list<float> values) {
    if (values.size() == 0) return 0.0f;
    float result = *values.begin();
    for (float v : values) result = Max(result, v);
    return result;
}

int Mathf::Max(std::initializer_list<int> values) {
    if (values.size() == 0) return 0;
    int result = *values.begin();
    for (int v : values) result = Max(result, v);
    return result;
}

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. For -2.5 the floor is -3, which
// is odd, so the result is -2.
float Mathf::Round(float f) {
    if (!std::isfinite(f)) return f;
    const float lower = std::floor(f);
    const float fraction = f - lower;
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

// Casting a float that does not fit in an int is undefined behaviour, so NaN and out-of-range
// values are handled before the cast. The rest truncates toward zero: -2.7 gives -2.
int Mathf::ToIntSaturated(float f) {
    if (std::isnan(f)) return 0;
    // 2^31 is exactly representable; anything at or above it does not fit.
    if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    // The next power, 2^31, does not fit in an int, so larger values get 2^30, which is smaller
    // than the input.
    if (value > (1 << 30)) return 1 << 30;
    // Subtracting 1 first lets an exact power map to itself. The shifts copy the top bit into all
    // lower ones: 9 becomes 8, then 15, and adding 1 gives 16; 8 becomes 7 and returns to 8.
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 0) return 0;
    const int next = NextPowerOfTwo(value);
    if (next < value) return next;  // beyond 2^30, the largest power that fits
    const int previous = next >> 1;
    // Ties go up: 6 lies midway between 4 and 8 and gives 8, while 5 gives 4. For 1, previous is 0
    // and the result is 1.
    return (value - previous < next - value) ? previous : next;
}

float Mathf::GammaToLinearSpace(float value) {
    // The straight segment near zero also takes negative input, so pow does not get a negative
    // base.
    if (value <= 0.04045f) return value / 12.92f;
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
    // This threshold is the other curve's 0.04045 divided by 12.92, so the two functions switch
    // branches at matching points and undo each other up to rounding.
    if (value <= 0.0031308f) return value * 12.92f;
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// Gradient noise: four corner gradients are blended across the cell. At whole-number coordinates
// the result is exactly 0.5, so sample at fractional steps to see variation.
float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Only the lattice cell modulo 256 matters; wrapping in double keeps huge inputs in range.
    const int xi = static_cast<int>(std::fmod(static_cast<double>(fx), 256.0) + 256.0) & 255;
    // fmod keeps the sign of its input, so 256 is added before the mask: -1 becomes 255.
    const int yi = static_cast<int>(std::fmod(static_cast<double>(fy), 256.0) + 256.0) & 255;
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    // The first letter is the x side and the second the y side, b meaning one cell further.
    // Adjacent cells compute the same hash for a shared corner, which keeps the noise continuous
    // across the edge.
    const int aa = Perm(Perm(xi) + yi);
    const int ab = Perm(Perm(xi) + yi + 1);
    const int ba = Perm(Perm(xi + 1) + yi);
    const int bb = Perm(Perm(xi + 1) + yi + 1);
    // Offsets are measured from each corner, hence dx - 1 on the right side. The blend runs along
    // x with u here, then along y with v.
    const float bottom = LerpUnclamped(Gradient(aa, dx, dy), Gradient(ba, dx - 1.0f, dy), u);
    const float top = LerpUnclamped(Gradient(ab, dx, dy - 1.0f), Gradient(bb, dx - 1.0f, dy - 1.0f), u);
    // The raw value lies in [-1, 1]; map it to [0, 1].
    return Clamp01((LerpUnclamped(bottom, top, v) + 1.0f) * 0.5f);
}

}  // namespace engine

// The small enumerations of the physics API (force modes, body constraints and modes, how queries
// treat trigger volumes). Their numbers are the ones content authors know from the engines.
#pragma once

namespace engine {

// How Rigidbody::AddForce / AddTorque read their vector.
enum class ForceMode {
    Force = 0,           // [N]: mass-dependent, over the step (velocity += F / m * dt)
    Impulse = 1,         // [N s]: mass-dependent, at once (velocity += I / m)
    VelocityChange = 2,  // [m/s]: mass-independent, at once (velocity += v)
    Acceleration = 5     // [m/s^2]: mass-independent, over the step (velocity += a * dt)
};

// Axes a body may not move along or turn about (world axes). Flags; combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Accepted for content compatibility; bodies are not interpolated between steps.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Discrete: one test per step. The continuous modes sweep fast bodies so they do not tunnel
// through thin colliders (all three behave the same here).
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

// Whether a query hits trigger volumes; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// How two materials' friction or bounciness combine; when the two colliders differ, the mode
// later in this list wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

}  // namespace engine

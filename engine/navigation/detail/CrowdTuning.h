// How the engine tunes DetourCrowd: the avoidance quality and the agents' ranges. The benchmarks'
// raw crowds read the same values, so they differ from the engine only by what it adds around
// Detour.
#pragma once

namespace engine::detail {

struct CrowdTuning {
    // Detour's "medium" adaptive sampling for everyone: good enough for runners on open platforms.
    static constexpr float kVelocityBias = 0.5f;
    static constexpr unsigned char kAdaptiveDivisions = 5;
    static constexpr unsigned char kAdaptiveRings = 2;
    static constexpr unsigned char kAdaptiveDepth = 1;
    // An agent's neighbour query and path optimisation reach [agent radii].
    static constexpr float kCollisionQueryRadii = 12;
    static constexpr float kPathOptimizationRadii = 30;
};

}  // namespace engine::detail

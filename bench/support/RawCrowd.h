// The raw floors' DetourCrowd, tuned as the engine tunes its own crowd and agents, so a floor
// differs from the engine's crowd only by what the engine adds around it.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cstring>

#include "engine/navigation/detail/CrowdTuning.h"

namespace benchsupport {

// A crowd on `mesh` with the engine's avoidance quality.
// Free it with dtFreeCrowd.
inline dtCrowd* MakeRawCrowd(int maxAgents, float maxAgentRadius, dtNavMesh* mesh) {
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(maxAgents, maxAgentRadius, mesh);
    dtObstacleAvoidanceParams avoid;
    std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    avoid.velBias = engine::detail::CrowdTuning::kVelocityBias;
    avoid.adaptiveDivs = engine::detail::CrowdTuning::kAdaptiveDivisions;
    avoid.adaptiveRings = engine::detail::CrowdTuning::kAdaptiveRings;
    avoid.adaptiveDepth = engine::detail::CrowdTuning::kAdaptiveDepth;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    return crowd;
}

// An agent as the engine makes one: query and path ranges from the radius, every steering flag.
inline dtCrowdAgentParams RawAgentParams(float radius, float height, float acceleration, float speed,
                                         float separationWeight) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = radius;                 // [m]
    p.height = height;                 // [m]
    p.maxAcceleration = acceleration;  // [m/s2]
    p.maxSpeed = speed;                // [m/s]
    p.collisionQueryRange = radius * engine::detail::CrowdTuning::kCollisionQueryRadii;
    p.pathOptimizationRange = radius * engine::detail::CrowdTuning::kPathOptimizationRadii;
    p.separationWeight = separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

}  // namespace benchsupport

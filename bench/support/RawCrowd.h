// The raw floors' DetourCrowd, tuned as the engine tunes its own crowd and agents, so a floor
// differs from the engine's crowd only by what the engine adds around it.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <cstring>

namespace benchsupport {

// A crowd on `mesh` with the engine's avoidance quality (Detour's "medium" adaptive sampling).
// Free it with dtFreeCrowd.
inline dtCrowd* MakeRawCrowd(int maxAgents, float maxAgentRadius, dtNavMesh* mesh) {
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(maxAgents, maxAgentRadius, mesh);
    dtObstacleAvoidanceParams avoid;
    std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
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
    p.collisionQueryRange = radius * 12;
    p.pathOptimizationRange = radius * 30;
    p.separationWeight = separationWeight;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

}  // namespace benchsupport

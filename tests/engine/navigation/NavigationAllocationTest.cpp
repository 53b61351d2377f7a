// Once warm, a frame of 30 agents running between two points of the gap land, with destinations
// set and the usual queries asked, allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/navigation/NavTestSupport.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;
using navtest::Land;
using navtest::NavTest;
using testsupport::allocations;
using testsupport::counting;

namespace {

// Warm-up and measurement run the same `frame` lambda, 240 times each, so storage that grows on
// first use has grown before counting starts. Each agent gets a new destination at least twice in
// either half, which puts repathing inside the measured frames too.
TEST_F(NavTest, ASteadyCrowdFrameAllocatesNothing) {
    GapLand();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 30; ++i)
        agents.push_back(
            Agent("Bot " + std::to_string(i), {-4.0f + (i % 6) * 1.5f, 0, -4.0f + (i / 6) * 1.8f}));
    loop.Step();
    NavMeshPath path;
    std::vector<Vector3> corners;
    corners.reserve(NavMeshPath::kMaxCorners);
    auto frame = [&](int f) {
        for (int i = 0; i < 30; ++i) {
            // Agent i turns when f + i is a multiple of 90, so no frame redirects more than one.
            // Agent 0 heads for (-3, 0, -3) at frame 0 and for (3, 0, 3) at frame 90.
            if ((f + i) % 90 == 0)
                agents[i]->SetDestination(((f / 90 + i) % 2) ? Vector3(3, 0, 3) : Vector3(-3, 0, -3));
        }
        agents[f % 30]->GetPathCorners(corners);
        NavMesh::CalculatePath({-3, 0, 0}, {15, 0, 0}, NavMesh::AllAreas, path);
        NavMeshHit hit;
        NavMesh::Raycast({0, 0, 0}, {8, 0, 0}, hit, NavMesh::AllAreas);
        NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1, NavMesh::AllAreas);
        loop.Step();
    };
    for (int f = 0; f < 240; ++f) frame(f);
    allocations = 0;
    counting = true;
    for (int f = 240; f < 480; ++f) frame(f);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // A zero count would mean little if the agents stood idle, so all 30 must still have a path.
    int moving = 0;
    for (NavMeshAgent* a : agents) moving += a->hasPath() ? 1 : 0;
    EXPECT_EQ(moving, 30) << "they really ran";
}

}  // namespace

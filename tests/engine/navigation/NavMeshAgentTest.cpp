// Agents on the gap land: walking to a destination, stopping at a link's start and reporting it,
// waiting there until the link is completed, switched-off links, warps, stopping distance,
// enabling before the land exists, and the transform the agent writes.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "tests/engine/navigation/NavTestSupport.h"

using namespace engine;
using navtest::Flat;
using navtest::Land;
using navtest::NavTest;

namespace {

// The order matters: the land bakes and the agent joins the mesh during the first step, so a
// destination can be accepted only after it.
TEST_F(NavTest, AnAgentWalksToItsDestinationAndWritesItsTransform) {
    GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    agent->SetBaseOffset(1);
    loop.Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({3, 0, 3}));
    // The path may be worked out at once or later, so either state is accepted right after the
    // request.
    EXPECT_TRUE(agent->pathPending() || agent->hasPath());
    loop.Run(10);
    EXPECT_GT(agent->velocity().magnitude(), 1.0f) << "under way";
    EXPECT_GT(agent->transform()->forward().x, 0.3f) << "turned toward its motion";
    // The transform rides about 1 above the mesh because of the base offset while the target is at
    // height 0, so this comparison has to leave height out.
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {3, 0, 3}) < 0.2f; }, 300));
    // Coming within 0.2 does not mean standing still; the extra second of steps lets the agent
    // settle before its speed and remaining distance are checked.
    loop.Run(60);
    EXPECT_NEAR(agent->transform()->position().y, 1, 0.15f) << "base offset above the mesh";
    EXPECT_LT(agent->velocity().magnitude(), 0.2f);
    EXPECT_LT(agent->remainingDistance(), 0.3f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(agent->isOnOffMeshLink());
}

// Follows the whole handover at a link: the agent arrives, someone else moves the transform, and
// completing the link gives control back to the agent.
TEST_F(NavTest, AnAgentStopsAtALinkStartReportsItAndWaitsToBeTakenAcross) {
    Land land = GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return agent->isOnOffMeshLink(); }, 400));
    const OffMeshLinkData data = agent->currentOffMeshLinkData();
    EXPECT_TRUE(data.valid);
    EXPECT_TRUE(data.activated);
    EXPECT_NEAR(data.startPos.x, 4, 0.1f);
    EXPECT_NEAR(data.endPos.x, 10, 0.1f);
    EXPECT_EQ(data.owner.get(), land.link);
    // The owner is whatever the agent currently stands on: the link here, and the surface again
    // once it has walked on from the far end.
    EXPECT_EQ(agent->navMeshOwner(), land.link);
    EXPECT_LT(Flat(agent->transform()->position(), data.startPos), 0.3f) << "stopped at the start";

    // It never crosses by itself; whoever takes it across owns the transform meanwhile.
    const Vector3 held = agent->transform()->position();
    // Plays the part of a script carrying the agent across. The transform and the agent's own
    // position drift apart on purpose: the first stays at x 7, the second near x 4 where it
    // stopped.
    agent->transform()->SetPosition({7, 0.5f, 0});
    loop.Run(120);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_EQ(agent->transform()->position(), Vector3(7, 0.5f, 0)) << "not written while on the link";
    EXPECT_EQ(agent->velocity(), Vector3::zero());
    EXPECT_LT(Flat(agent->nextPosition(), held), 0.3f);

    // A destination set meanwhile is kept for after the link.
    ASSERT_TRUE(agent->SetDestination({16, 0, 2}));
    // Takes effect within the call. The checks below run before another step, so the link data is
    // already invalid and the transform already stands at x 10.
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_FALSE(agent->currentOffMeshLinkData().valid);
    EXPECT_NEAR(agent->transform()->position().x, 10, 0.3f) << "at the link's end";
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {16, 0, 2}) < 0.3f; }, 400));
    EXPECT_EQ(agent->navMeshOwner(), land.surface);
}

// Start and end are relative to the direction of travel, not to how the link was authored: coming
// from x 15 the start is at 10 and the end at 4, the reverse of the previous test.
TEST_F(NavTest, ABidirectionalLinkIsReportedFromTheSideTheAgentEnters) {
    Land land = GapLand();
    NavMeshAgent* agent = Agent("Bot", {15, 0, 0});
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({-3, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return agent->isOnOffMeshLink(); }, 400));
    EXPECT_NEAR(agent->currentOffMeshLinkData().startPos.x, 10, 0.1f);
    EXPECT_NEAR(agent->currentOffMeshLinkData().endPos.x, 4, 0.1f);
    agent->CompleteOffMeshLink();
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {-3, 0, 0}) < 0.3f; }, 400));

    // One way only: the far side cannot come back.
    land.link->SetBidirectional(false);
    loop.Step();
    NavMeshPath path;
    // An unreachable target on the mesh still gives true with a partial path, so callers must look
    // at the status to know whether the path arrives.
    ASSERT_TRUE(NavMesh::CalculatePath({15, 0, 0}, {-3, 0, 0}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathPartial);
}

// Both ways of switching a link off must act alike on an agent: the destination is accepted, but
// the path ends at the near edge.
TEST_F(NavTest, AgentsKeepOffLinksThatAreSwitchedOff) {
    struct Case {
        const char* name;
        bool deactivate;
    };
    for (const Case c : {Case{"activated false", true}, Case{"component disabled", false}}) {
        Land land = GapLand(c.name);
        if (c.deactivate) {
            land.link->SetActivated(false);
        } else {
            land.link->SetEnabled(false);
        }
        NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
        loop.Step();
        ASSERT_TRUE(agent->SetDestination({15, 0, 0})) << c.name;
        bool reported = false;
        for (int i = 0; i < 300; ++i) {
            loop.Step();
            // Remembers a report from any step, so a brief visit to the link would still be caught
            // after the agent has moved on.
            reported = reported || agent->isOnOffMeshLink();
        }
        EXPECT_FALSE(reported) << c.name;
        EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial) << c.name;
        // It waits at the edge, kept a radius (0.5) from it by the crowd's wall avoidance.
        EXPECT_NEAR(agent->transform()->position().x, 4.0f, 0.3f) << c.name;
        // Clears the scene so that the second case has one land and one agent; the pointers made
        // in this round must not be used afterwards.
        loop.Reset();
    }
}

// The destination is set again after the link comes back. The test relies on this fresh request
// and does not show that a waiting agent would plan anew unasked.
TEST_F(NavTest, SwitchingALinkBackOnLetsAWaitingAgentCrossAgain) {
    Land land = GapLand();
    land.link->SetActivated(false);
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    loop.Run(200);
    ASSERT_FALSE(agent->isOnOffMeshLink());
    land.link->SetActivated(true);
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    EXPECT_TRUE(StepUntil([&] { return agent->isOnOffMeshLink(); }, 300));
}

// Nothing here completes the link, so reaching x 15 beyond the gap proves that the agent crossed
// it unaided.
TEST_F(NavTest, AutoTraversingAgentsAppearAtTheLinksEnd) {
    GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    agent->autoTraverseOffMeshLink = true;
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {15, 0, 0}) < 0.3f; }, 600));
}

TEST_F(NavTest, WarpPlacesTheAgentAndTakesItOffItsLink) {
    GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({15, 0, 0}));
    ASSERT_TRUE(StepUntil([&] { return agent->isOnOffMeshLink(); }, 400));
    // A failed warp must leave everything as it was, including the wait at the link, so a caller
    // can try another spot.
    EXPECT_FALSE(agent->Warp({0, 0, 40})) << "off the mesh";
    EXPECT_TRUE(agent->isOnOffMeshLink()) << "nothing changed";
    // A successful warp drops both the link and the path, and the height 0.3 is brought down to
    // the mesh.
    ASSERT_TRUE(agent->Warp({-2, 0.3f, 2}));
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Flat(agent->transform()->position(), {-2, 0, 2}), 0.05f);
    EXPECT_NEAR(agent->transform()->position().y, 0, 0.15f);
    // The velocity can be read back before a step, and the next step moves the agent by it even
    // though it has no path.
    agent->SetVelocity({3, 0, 0});
    EXPECT_EQ(agent->velocity(), Vector3(3, 0, 0));
    loop.Step();
    EXPECT_GT(agent->transform()->position().x, -2.0f) << "carried by the velocity it was given";
    ASSERT_TRUE(agent->Warp({-2, 0, 2}));
    agent->SetVelocity(Vector3::zero());
    agent->CompleteOffMeshLink();  // no link: nothing happens
    loop.Run(30);
    EXPECT_LT(Flat(agent->transform()->position(), {-2, 0, 2}), 0.1f) << "no path: it stays";
    EXPECT_EQ(agent->velocity(), Vector3::zero());
}

// While disabled, the agent leaves the transform to others. On enabling it joins the mesh at the
// place it finds there, within the call itself, and does not resume its earlier path.
TEST_F(NavTest, ADisabledAgentRefusesDestinationsAndStartsFromItsTransform) {
    GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    loop.Step();
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination({3, 0, 0}));
    EXPECT_FALSE(agent->Warp({3, 0, 0}));
    agent->transform()->SetPosition({2, 0, -2});
    loop.Run(5);
    EXPECT_EQ(agent->transform()->position(), Vector3(2, 0, -2));
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(Flat(agent->nextPosition(), {2, 0, -2}), 0.05f);
    EXPECT_FALSE(agent->hasPath()) << "the old destination is gone";
}

// With no mesh to stand on, the agent stays enabled but refuses destinations. It joins by itself
// in the step that follows the land, without being enabled again.
TEST_F(NavTest, AnAgentEnabledBeforeItsLandWaitsOffTheMeshThenJoins) {
    NavMeshAgent* agent = Agent("Bot", {-3, 0.2f, 0});
    loop.Step();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({3, 0, 0}));
    GapLand();
    loop.Step();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({3, 0, 0}));
}

TEST_F(NavTest, StoppingDistanceAndIsStoppedHoldTheAgentShort) {
    GapLand();
    NavMeshAgent* agent = Agent("Bot", {-4, 0, 0});
    // Heading for x 4 with a stopping distance of 2, it should come to rest around x 2.
    agent->SetStoppingDistance(2);
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    loop.Run(240);
    EXPECT_NEAR(agent->transform()->position().x, 2, 0.6f);
    EXPECT_LT(agent->velocity().magnitude(), 0.2f);
    agent->SetStoppingDistance(0);
    // Stopping does not refuse destinations: the new one is accepted and held, and the agent walks
    // to it once released, without a second request.
    agent->SetIsStopped(true);
    ASSERT_TRUE(agent->SetDestination({-3, 0, 0}));
    loop.Run(60);
    EXPECT_NEAR(agent->transform()->position().x, 2, 0.6f) << "stopped";
    agent->SetIsStopped(false);
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {-3, 0, 0}) < 0.3f; }, 300));
}

TEST_F(NavTest, AgentsAvoidEachOtherAndTheFasterArrivesFirst) {
    GapLand();
    NavMeshAgent* slow = Agent("Slow", {-4, 0, 1}, 2);
    NavMeshAgent* fast = Agent("Fast", {-4, 0, -1}, 5);
    NavMeshAgent* oncoming = Agent("Oncoming", {4, 0, 0}, 3);
    loop.Step();
    ASSERT_TRUE(slow->SetDestination({4, 0, 1}));
    ASSERT_TRUE(fast->SetDestination({4, 0, -1}));
    ASSERT_TRUE(oncoming->SetDestination({-4, 0, 0}));
    // Starts at infinity so that the first measured distance replaces it. The agents are closest
    // for just a moment as they pass, so the distance is taken after each step.
    float closest = Mathf::Infinity;
    bool fastFirst = false;
    for (int i = 0; i < 400; ++i) {
        loop.Step();
        closest = std::min(closest, Flat(fast->transform()->position(), oncoming->transform()->position()));
        // Latches if, at some step, the fast agent is within 0.5 of its goal while the slow one is
        // still further away than that. Both cover 8 m, so speed decides.
        if (Flat(fast->transform()->position(), {4, 0, -1}) < 0.5f &&
            Flat(slow->transform()->position(), {4, 0, 1}) > 0.5f)
            fastFirst = true;
    }
    EXPECT_TRUE(fastFirst);
    EXPECT_GT(closest, 0.7f) << "they never overlap (radius 0.5 each)";
}

// The land goes while the agent is under way with a path over it, the case in which stale mesh
// data would be touched.
TEST_F(NavTest, AnAgentWhoseLandIsDestroyedLeavesTheMeshQuietly) {
    LogCapture log;
    Land land = GapLand();
    NavMeshAgent* agent = Agent("Bot", {-3, 0, 0});
    loop.Step();
    ASSERT_TRUE(agent->SetDestination({3, 0, 0}));
    loop.Run(10);
    Object::Destroy(land.root);
    loop.Run(10);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(log.Count("", LogType::Error), 0);
}

}  // namespace

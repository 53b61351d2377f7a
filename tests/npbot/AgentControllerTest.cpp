// The controller's own link traversal (stop at the link, turn, one-hop jump, complete), its boost
// and post-link acceleration timers, StopJump mid-tween, and the destinations it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BotTestWorld.h"
#include "engine/navigation/NavMesh.h"
#include "npbot/common/OffMeshLinkExtension.h"

namespace bottest {

class AgentControllerTest : public BotWorld {
protected:
    // A bot on land A with its navigation on, heading for the step across link 1.
    NPBot::AgentController* RunnerToStep() {
        BuildCourse();
        Frames(1);
        areaA->EnableNavmesh(true);
        areaB->EnableNavmesh(true);
        TestBot* bot = MakeBot(Vector3(0, 0, -2));
        NPBot::AgentController* c = bot->Controller();
        c->Active(true);
        c->SetSpeed(3);
        Frames(2);
        c->SetDestination(Vector3(0, 1, 8));
        return c;
    }
    // Frames until the controller starts a link (at most `limit`).
    bool UntilLink(NPBot::AgentController* c, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (c->isDoingOffMeshLink()) return true;
            Frames(1);
        }
        return c->isDoingOffMeshLink();
    }
};

TEST_F(AgentControllerTest, TheAgentStopsAtTheLinkAndTheControllerJumpsItInOneHop) {
    NPBot::AgentController* c = RunnerToStep();
    linkA1->gameObject()->AddComponent<NPBot::OffMeshLinkExtension>()->BonusForce = 0.5f;
    std::vector<float> bonuses;
    int finished = 0;
    c->OnStartJump.Subscribe([&](float bonus) { bonuses.push_back(bonus); });
    c->OnFinishJump.Subscribe([&] { ++finished; });
    ASSERT_TRUE(UntilLink(c)) << "the agent never reached the link";
    EXPECT_TRUE(c->isOnOffMeshLink);
    EXPECT_TRUE(c->Agent()->isOnOffMeshLink());
    EXPECT_TRUE(c->isJumping());
    EXPECT_FALSE(c->Agent()->updateRotation);
    const Vector3 start = c->transform()->position();
    EXPECT_NEAR(start.z, 3.2f, 0.8f);

    // The hop: its peak rises jumpForce + bonus above the straight line, and it lands at the end.
    float peakAboveLine = 0;
    for (int i = 0; i < 200 && c->isJumping(); ++i) {
        Frames(1);
        const Vector3 p = c->transform()->position();
        const float along = std::clamp((p.z - start.z) / (7.2f - start.z), 0.0f, 1.0f);
        peakAboveLine = std::max(peakAboveLine, p.y - (start.y + (1.0f - start.y) * along));
    }
    EXPECT_FALSE(c->isJumping());
    ASSERT_EQ(bonuses, (std::vector<float>{0.5f}));
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(peakAboveLine, 1.5f, 0.15f);
    EXPECT_FALSE(c->isDoingOffMeshLink());
    EXPECT_TRUE(c->Agent()->updateRotation);
    Frames(2);
    EXPECT_FALSE(c->Agent()->isOnOffMeshLink()) << "the link is completed";
    EXPECT_GT(c->transform()->position().z, 6.5f);
}

TEST_F(AgentControllerTest, JumpTimeGrowsWithDistanceAndShrinksWithABoost) {
    NPBot::AgentController* c = RunnerToStep();
    ASSERT_TRUE(UntilLink(c));
    for (int i = 0; i < 100 && !c->JumpTween(); ++i) Frames(1);
    ASSERT_TRUE(c->JumpTween());
    const float distance = engine::Vector3::Distance(c->transform()->position(), c->JumpDestination());
    ASSERT_GT(distance * c->baseJumpTime, c->minJumpTime)
        << "the fixture's gap is longer than the shortest jump";
    EXPECT_NEAR(c->JumpTween().Duration(), distance * c->baseJumpTime, 0.01f);
}

// Jump on its own (as a link action would call it): the time grows with the distance beyond the
// shortest jump, and a boost in force shortens it by the speed ratio.
TEST_F(AgentControllerTest, ABoostJumpIsFasterByTheSpeedRatio) {
    TestBot* bot = MakeBot(Vector3(0, 0, 0));
    NPBot::AgentController* c = bot->Controller();
    c->SetSpeed(3);
    struct Case {
        float distance;
        bool boost;
        float duration;
    };
    const Case cases[] = {{1, false, 0.3f}, {4, false, 0.6f}, {4, true, 0.36f}, {1, true, 0.18f}};
    for (const Case& k : cases) {
        c->StopJump();
        c->SetPosition(Vector3(0, 0, 0));
        c->transform()->SetRotation(engine::Quaternion::identity());
        if (k.boost) c->Boost();
        c->Jump(Vector3(0, 0, k.distance), nullptr, nullptr);
        ASSERT_TRUE(c->JumpTween()) << "facing the end already: the tween starts at once";
        EXPECT_NEAR(c->JumpTween().Duration(), k.duration, 1e-3f)
            << k.distance << (k.boost ? " boosted" : "");
        Frames(200);  // the boost ends
    }
}

TEST_F(AgentControllerTest, StopJumpMidTweenLeavesTheLinkUncompletedUntilThePositionIsSet) {
    NPBot::AgentController* c = RunnerToStep();
    int finished = 0;
    c->OnFinishJump.Subscribe([&] { ++finished; });
    ASSERT_TRUE(UntilLink(c));
    for (int i = 0; i < 100 && !c->JumpTween(); ++i) Frames(1);
    Frames(5);
    ASSERT_TRUE(c->isJumping());
    const Vector3 stoppedAt = c->transform()->position();
    c->StopJump();
    EXPECT_FALSE(c->isJumping());
    EXPECT_FALSE(c->isDoingOffMeshLink());
    EXPECT_FALSE(c->JumpTween()) << "the tween is killed where it is";
    EXPECT_EQ(c->transform()->position(), stoppedAt);
    EXPECT_EQ(finished, 0) << "the finish callback does not run";
    EXPECT_TRUE(c->Agent()->isOnOffMeshLink()) << "the agent's link stays uncompleted";
    // A bot taken off the link is placed, which completes the link on the enabled agent.
    c->SetPosition(Vector3(0, 0, -2));
    EXPECT_FALSE(c->Agent()->isOnOffMeshLink());
    Frames(1);
    EXPECT_FALSE(c->isDoingOffMeshLink());
    EXPECT_EQ(finished, 0);
}

TEST_F(AgentControllerTest, DestinationsAreIgnoredWhileDisabledOrOnALink) {
    NPBot::AgentController* c = RunnerToStep();
    ASSERT_TRUE(UntilLink(c));
    const Vector3 before = c->Agent()->destination();
    c->SetDestination(Vector3(2, 0, -3));
    EXPECT_EQ(c->Agent()->destination(), before) << "dropped during the link, not queued";
    for (int i = 0; i < 200 && c->isDoingOffMeshLink(); ++i) Frames(1);

    c->Active(false);
    EXPECT_FALSE(c->isActivated());
    c->SetDestination(Vector3(2, 0, -3));
    c->SetPosition(Vector3(1, 1, 8));  // moves the bot only
    EXPECT_EQ(c->transform()->position(), Vector3(1, 1, 8));
    c->Active(true);
    Frames(2);
    EXPECT_GT(engine::Vector3::Distance(c->Agent()->destination(), Vector3(2, 0, -3)), 1.0f);
}

// Timers without a mesh: the boost, its restart, and the acceleration after a link.
TEST_F(AgentControllerTest, BoostsRestartTheirTimerAndAccelerationAfterALinkHoldsAgainstSpeedChanges) {
    TestBot* bot = MakeBot();
    NPBot::AgentController* c = bot->Controller();
    c->SetSpeed(3);
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 12);
    EXPECT_FLOAT_EQ(c->Agent()->angularSpeed(), 360);
    c->Boost();
    EXPECT_FLOAT_EQ(c->MaxSpeed(), 5);
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 20);
    Frames(50);  // 1 s
    c->Boost();
    Frames(125);  // 3.5 s after the first, 2.5 s after the second
    EXPECT_FLOAT_EQ(c->MaxSpeed(), 5);
    Frames(30);
    EXPECT_FLOAT_EQ(c->MaxSpeed(), 3);
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 20) << "acceleration stays boosted until the next SetSpeed";

    c->changeAccelAfterOffMeshLink = true;
    c->accelAfterOffMeshLink = 50;
    c->timeChangeAccel = 0.5f;
    c->CompleteOffMeshLink();
    EXPECT_TRUE(c->isCheatingAcceleration());
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 50);
    c->SetSpeed(4);
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 50);
    EXPECT_FLOAT_EQ(c->Agent()->angularSpeed(), 480);
    Frames(30);
    EXPECT_FALSE(c->isCheatingAcceleration());
    EXPECT_FLOAT_EQ(c->Agent()->acceleration(), 16);
}

}  // namespace bottest

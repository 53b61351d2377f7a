// Stage arithmetic of the area manager, the switching of an area's navigation pieces by its bots,
// and which suicide points count as ahead of a bot.
#include <gtest/gtest.h>

#include "BotTestWorld.h"
#include "npbot/area/BotStartConfig.h"

namespace bottest {

class AreaTest : public BotWorld {
protected:
    // `count` empty areas numbered from `first`.
    void Areas(int first, int count) {
        areaManager->ClearAreas();
        for (int i = 0; i < count; ++i)
            areaManager->AddArea(
                engine::GameObject::Create("Area " + std::to_string(i))->AddComponent<NPBot::ParkourArea>());
        areaManager->FirstAreaIndex = first;
    }
};

TEST_F(AreaTest, CalculateIndexPlacesANewBotNearThePlayerWithinTheWorld) {
    Areas(10, 8);  // stages 10 .. 17
    struct Case {
        int player;
        NPBot::BotStartConfig config;
        NPBot::AreaIndex expected;
    };
    const Case cases[] = {
        {12, {-1, 3, 0}, {11, 14}},  // inside the world
        {10, {-1, 3, 0}, {10, 13}},  // start 9 is not above the first stage
        {11, {-1, 3, 0}, {10, 13}},  // start 10 equals the first: also moved to First + MinStage
        {16, {-1, 3, 0}, {13, 17}},  // end 18 beyond the last: pulled back to Last - TotalStage + offset
        {3, {0, 2, 2}, {12, 14}},    // a player below the world: First + MinStage
        {17, {1, 2, 0}, {16, 17}},   // ahead of the last stage
    };
    for (const Case& c : cases) {
        const NPBot::AreaIndex got = areaManager->CalculateIndex(c.player, c.config);
        EXPECT_EQ(got, c.expected) << "player " << c.player << " offset " << c.config.StageOffset << ": got ("
                                   << got.Start << ", " << got.End << ")";
    }
}

TEST_F(AreaTest, StagesOutsideTheWorldMapToItsFirstAndLastArea) {
    Areas(10, 8);
    EXPECT_EQ(areaManager->GetArea(5), areaManager->Areas().front().get());
    EXPECT_EQ(areaManager->GetArea(20), areaManager->Areas().back().get());
    EXPECT_EQ(areaManager->GetArea(12), areaManager->Areas()[2].get());
    EXPECT_EQ(areaManager->ClampIndex({3, 40}), NPBot::AreaIndex(10, 17));
    EXPECT_EQ(areaManager->TestFullIndex(), NPBot::AreaIndex(10, 17));
    areaManager->ClearAreas();
    EXPECT_EQ(areaManager->GetArea(10), nullptr);
}

TEST_F(AreaTest, AreasAreNumberedInListOrderWhenTheManagerStarts) {
    Areas(4, 3);
    Frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(areaManager->Areas()[i]->Index(), i);
}

TEST_F(AreaTest, NavigationIsOnExactlyWhileABotIsConnectedOrTheAreaIsAlwaysActive) {
    BuildCourse();
    Frames(1);  // the areas' Start switches their pieces off
    EXPECT_FALSE(surfaceA->enabled());
    EXPECT_FALSE(linkA1->enabled());
    TestBot* bot = MakeBot();
    areaA->Connect(bot);
    areaA->Connect(bot);
    EXPECT_EQ(areaA->ConnectedBots().size(), 1u);
    EXPECT_TRUE(surfaceA->enabled());
    EXPECT_TRUE(linkA2->enabled());
    areaA->Disconnect(bot);
    EXPECT_TRUE(areaA->ConnectedBots().empty());
    EXPECT_FALSE(surfaceA->enabled());

    areaB->alwayActive = true;
    areaB->Connect(bot);
    areaB->Disconnect(bot);
    EXPECT_TRUE(surfaceB->enabled());
    areaB->EnableNavmesh(false);
    EXPECT_TRUE(surfaceB->enabled());
}

TEST_F(AreaTest, ASuicidePointMustLieBeyondThePlaneAheadOfTheBot) {
    const Vector3 bot(0, 0, 0);
    const Vector3 forward(0, 0, 1);
    const float ahead = 0.55f;
    struct Case {
        Vector3 point;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 0.55f}, false},                        // exactly on the plane
        {{0, 0, 0.56f}, true},                         // just beyond it
        {{3, 0, 2}, true},       {{0, 0, -3}, false},  // behind
        {{50, 0, 0}, false},                           // level with the bot, off to the side
        {{-50, 0, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NPBot::AreaPointGroup::IsFrontOf(c.point, bot, forward, ahead), c.valid)
            << c.point.x << ", " << c.point.z;

    engine::GameObject* go = engine::GameObject::Create("Group");
    auto* group = go->AddComponent<NPBot::AreaPointGroup>();
    for (const Case& c : cases) {
        engine::GameObject* p = engine::GameObject::Create("Suicide");
        p->transform()->SetPosition(c.point);
        group->SuicidePoints.emplace_back(p->AddComponent<NPBot::BotSuicidePoint>());
    }
    const std::vector<NPBot::BotSuicidePoint*> valid = group->GetValidSuicidePoints(bot, forward, ahead);
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0], group->SuicidePoints[1].get());
    EXPECT_EQ(valid[1], group->SuicidePoints[2].get());
}

}  // namespace bottest

// A bot's run on the small course: its state sequence with a fixed seed (move, rest, suicide,
// die, revive, leave), crossing into the next area (stage + 1, then leaving at the end of its
// range), configuration choice by distance to the player, and the first-frame departures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotTestWorld.h"

namespace bottest {

// Runs bots over the course and checks the states they pass and the results they report. SetUp
// builds the world, lets one frame pass and gives the player's profile to the bot manager. The two
// journey tests connect a bot to a range of areas and call Run, which steps the loop and fills
// `log` until the OnDisconnect callback has raised `disconnects`. The other two mostly check
// results straight after the call that causes them. Callbacks are set before Connect, because a
// range that is already over starts the departure inside that call.
class ParkourBotTest : public BotWorld {
protected:
    void SetUp() override {
        BotWorld::SetUp();
        BuildCourse();
        Frames(1);
        player = std::make_shared<NPBot::ProfileData>("", 0, true);
        // The fixture keeps the same profile, so a test can change the player's stage and have the
        // bots measured against it.
        botManager->Initialize(player);
    }
    // Runs until `done` or `seconds`, recording each change of state name and the events.
    template <class Done>
    void Run(TestBot* bot, float seconds, Done done) {
        // `done` is asked before each frame, so the tests also use it to sample the bot. 30 s
        // allow 1500 frames.
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) {
            Frames(1);
            // Read after the frame, so a state entered and left within one step is not recorded.
            const std::string& state = bot->Machine().CurrentStateName;
            if (log.empty() || log.back() != state) log.push_back(state);
        }
    }
    std::shared_ptr<NPBot::ProfileData> player;
    std::vector<std::string> log;
    int disconnects = 0;
};

TEST_F(ParkourBotTest, ARunnerJumpsIntoTheNextAreaGainsAStageAndLeavesAtTheEndOfItsRange) {
    TestBot* bot = MakeBot();
    bot->OnDisconnect = [this](NPBot::ParkourBot*) { ++disconnects; };
    // The range starts at area 0 and ends at 1, so arriving in land B completes it. The first
    // target is A1, the group after the one the bot starts at.
    bot->Connect(NPBot::AreaIndex(0, 1), false);
    EXPECT_EQ(bot->Profile().Stage(), 0);
    EXPECT_EQ(bot->CurrentArea(), areaA);
    EXPECT_EQ(bot->CurrentPointGroup(), groupA1);
    EXPECT_EQ(bot->connections, 1);
    bool jumped = false;
    float stageTime = -1;
    Run(bot, 30, [&] {
        // Both values are latched, since a jump is long over when the run ends and the stage time
        // must be that of the first frame showing stage 1.
        jumped = jumped || bot->Controller()->isJumping();
        if (stageTime < 0 && bot->Profile().Stage() == 1) stageTime = engine::Time::time();
        return disconnects > 0;
    });
    EXPECT_TRUE(jumped);
    // Fatal on failure, because stageTime would still be -1 in the comparison below.
    ASSERT_EQ(bot->Profile().Stage(), 1) << "reached B's first group";
    EXPECT_NEAR(bot->Profile().LastTimeUpdate(), stageTime, 0.05f);
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(bot->IsInPool());
    EXPECT_EQ(log.front(), "NPBot.MoveState");
}

TEST_F(ParkourBotTest, WithAFixedSeedTheBotMovesRestsThrowsItselfOffDiesRevivesAndLeaves) {
    engine::GameObject* at = engine::GameObject::Create("Edge");
    at->transform()->SetPosition(Vector3(3, 0.1f, 1.5f));
    auto* edge = at->AddComponent<NPBot::BotSuicidePoint>();
    edge->SuicideType = NPBot::SuicideType::Fall;
    // The point lies on the pad, 1 m in from its side at x = 4, and is given to A1 because that is
    // the group the bot heads for after connecting.
    groupA1->SuicidePoints.emplace_back(edge);

    TestBot* bot = MakeBot();
    bot->HigherConfigs = {{1, 1, 2}};  // every due check fires; slow enough to be caught on the pad
    // The rest check comes due before the die check, 0.4 s against 0.9 s, so a rest precedes the
    // suicide. At speed 2 the 5.2 m from the start to the first link take 2.6 s, which leaves time
    // for both.
    bot->checkRestDelay.SetTime(0.4f, 0.4f);
    bot->checkDieDelay.SetTime(0.9f, 0.9f);
    bot->maxDie = 1;
    bot->OnDisconnect = [this](NPBot::ParkourBot*) { ++disconnects; };
    bot->Connect(NPBot::AreaIndex(0, 1), false);
    float lowest = 100;
    bool left = false;
    Run(bot, 30, [&] {
        lowest = std::min(lowest, bot->transform()->position().y);
        left = left || !bot->IsConnected();
        return disconnects > 0;
    });
    // Rests come and go between the checks; the order of the rest matters.
    std::vector<std::string> compact;
    for (const std::string& s : log)
        if (compact.empty() || compact.back() != s) compact.push_back(s);
    const std::vector<std::string> expected = {"NPBot.MoveState",    "NPBot.RestState", "NPBot.MoveState",
                                               "NPBot.SuicideState", "NPBot.DieState",  "NPBot.MoveState"};
    std::vector<std::string> order;
    std::size_t next = 0;
    // Matches `expected` as an ordered subsequence: extra Rest and Move entries before the suicide
    // are passed over, while a missing state leaves `order` short and fails the comparison.
    for (const std::string& s : compact)
        if (next < expected.size() && s == expected[next]) order.push_back(expected[next++]);
    EXPECT_EQ(order, expected) << "states seen: " << ::testing::PrintToString(compact);
    EXPECT_LT(lowest, -9.0f) << "fell to the dead ground";
    EXPECT_EQ(bot->DieCount(), 1);
    EXPECT_TRUE(left);
    EXPECT_EQ(disconnects, 1) << "maxDie reached: revived once more, then left";
}

TEST_F(ParkourBotTest, ConfigurationsFollowTheDistanceToThePlayer) {
    TestBot* bot = MakeBot();
    bot->HigherConfigs = {{0, 0, 3}, {0, 0, 4}, {0, 0, 5}};
    bot->LowerConfigs = {{0, 0, 6}, {0, 0, 7}};
    bot->goingBackConfig = {0, 0, 8};
    struct Case {
        int botStage, playerStage;
        float speed;
    };
    // The stage difference picks the entry. Level or ahead uses HigherConfigs at the difference,
    // behind uses LowerConfigs at the difference less one, and both stop at the last entry: 7
    // against 2 is 5 ahead and gets the third, speed 5.
    const Case cases[] = {{2, 2, 3}, {3, 2, 4}, {7, 2, 5}, {1, 2, 6}, {0, 2, 7}, {0, 9, 7}};
    for (const Case& c : cases) {
        bot->Profile().SetStage(c.botStage);
        player->SetStage(c.playerStage);
        bot->UpdateConfigs();
        EXPECT_FLOAT_EQ(bot->Controller()->MaxSpeed(), c.speed) << c.botStage << " vs " << c.playerStage;
    }
    // Going back overrides the distance: the stages are still 0 and 9, which gave 7 just before.
    bot->SetGoingBack(true);
    bot->UpdateConfigs();
    EXPECT_FLOAT_EQ(bot->Controller()->MaxSpeed(), 8);
}

TEST_F(ParkourBotTest, ARangeThatIsAlreadyOverLeavesAndASkippedAreaIsPassedAtOnce) {
    TestBot* done = MakeBot();
    done->OnDisconnect = [this](NPBot::ParkourBot*) { ++disconnects; };
    done->Connect(NPBot::AreaIndex(1, 1), false);
    EXPECT_FALSE(done->IsConnected());
    // 30 frames, just over the 0.5 s of timeWaitDisconnect.
    Frames(static_cast<int>(0.6f / kFrame));
    EXPECT_EQ(disconnects, 1);

    areaA->Skip = true;
    TestBot* skipper = MakeBot();
    // Puts 0.2 s between making the bot and connecting it, so the time checked below to 1e-4 has
    // to be set by Connect.
    Frames(10);
    skipper->Connect(NPBot::AreaIndex(0, 2), false);
    EXPECT_EQ(skipper->Profile().Stage(), 1);
    EXPECT_NEAR(skipper->Profile().LastTimeUpdate(), engine::Time::time(), 1e-4f);
    // No frame has run since Connect, so the skip happens within the call. The range ends at 2,
    // which keeps land B inside it.
    EXPECT_EQ(skipper->CurrentArea(), areaB);
    EXPECT_EQ(skipper->CurrentPointGroup(), groupB1);
}

}  // namespace bottest

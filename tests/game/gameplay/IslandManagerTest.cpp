// The island manager on the real content: the start-up loads (fresh install, a saved land of the
// second world, a saved land that no world holds), the order of a load's events, standing and
// highest land, going to a land, death and the way back, holes, and world loads asked for while
// another one runs.
#include "game/gameplay/IslandManager.h"

#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/gameplay/Island.h"
#include "game/manager/AppManager.h"
#include "game/ui/BackToLandGUI.h"
#include "tests/support/GameTestWorld.h"

namespace islandtest {
namespace {

using IslandScene = testsupport::GameSceneWorld;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives the island manager frame by frame and checks its event journal, the saved land, the
// player's position and the open screens. Several tests write the standing land's key first,
// because the start-up load picks its world from it, then wait for the load and steer the game by
// entering lands, raising OnDead or calling Go, Load and EnterHole. The standing land follows the
// entries; the highest land is only raised by them and is lowered by a death below it or by Go.
// World loads span many frames, so results are read only after a wait.
const char* const StandingKey = "standing_land_id";

// The index counts from zero, so World(1) is world_2. The data manager must already exist, so call
// this only once the game is built.
WorldDatas* World(int index) {
    return DataManager::Ins()->Worlds()->Datas[index].get();
}

TEST_F(IslandScene, FreshInstallLoadsTheFirstWorldQuietlyAndSavesTheLandOnlyWhenEntered) {
    BuildGame();
    loop.Step();
    EXPECT_FALSE(AppManager::IsWorldReady());
    EXPECT_FALSE(player->IsActivated());
    // Waits at most 60 * 20 = 1200 frames, so a load that never ends fails the test and doesn't
    // hang it.
    ASSERT_TRUE(loop.RunUntil([this] { return islands->IsInitilized; }, 60 * 20));

    EXPECT_TRUE(AppManager::IsWorldReady());
    EXPECT_TRUE(player->IsActivated());
    // Progress is the number of loaded lands over the world's total, reported after each land: 1
    // of 4 gives 0.25. The whole journal is matched, so an additional event, such as a standing
    // land raised too early, fails here as well.
    EXPECT_THAT(journal, ElementsAre("start", "land land_1", "progress 0.25", "land land_2", "progress 0.50",
                                     "land land_3", "progress 0.75", "land land_4", "progress 1.00",
                                     "complete world_1", "world world_1"));
    EXPECT_FALSE(ScreenOpen("LoadWorldGUI"));
    EXPECT_EQ(islands->currentWorld(), World(0));
    ASSERT_EQ(islands->Lands().size(), 4u);
    EXPECT_EQ(islands->firstLand(), Land("land_1"));
    EXPECT_EQ(islands->lastLand(), Land("land_4"));
    EXPECT_NE(islands->Surface(), nullptr);
    EXPECT_EQ(player->transform()->parent(), gameManager->transform());
    EXPECT_LT(DistanceTo(Land("land_1")->PlayerStartPosition()), 0.01f);
    // The manager already names land_1 in memory, while the store has no key yet. The two agree
    // only after the first real entry.
    EXPECT_EQ(Standing(), "land_1");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(StandingKey)) << "placing the player is not entering";

    // The player drops onto the first land inside its trigger volume.
    loop.Run(90);
    EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), "land_1");
    // The first entry raises the event even though land_1 was already the standing land in memory.
    // Later entries into the same land raise nothing.
    EXPECT_THAT(Journal("standing"), ElementsAre("standing land_1"));
    EXPECT_THAT(analytics->Named("enter_land"), ElementsAre("enter_land(land_id=land_1)"));
    EXPECT_TRUE(player->IsGrounded());
}

TEST_F(IslandScene, APlayerAuthoredInsideTheFirstLandCountsAsEnteringItWhenPlaced) {
    // The game scene puts the player at the origin, inside the first land's volume before the
    // land is even loaded: its entry comes while entries are still ignored.
    BuildGame(false, engine::Vector3(0, 2, 0));
    ASSERT_TRUE(loop.RunUntil([this] { return islands->IsInitilized; }, 60 * 20));
    loop.Run(60);
    EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), "land_1");
    // Exactly one event: the entry that came too early is made up for when the player is placed,
    // and must not be counted a second time.
    EXPECT_THAT(Journal("standing"), ElementsAre("standing land_1"));
    EXPECT_THAT(analytics->Named("enter_land"), ElementsAre("enter_land(land_id=land_1)"));
}

TEST_F(IslandScene, SavedLandOfTheSecondWorldStartsThereAndKeepsTheSaveUntilEntered) {
    // Has to be written before the game starts, because the start-up load reads it to choose the
    // world.
    engine::PlayerPrefs::SetString(StandingKey, "land_7");
    StartGame();

    // This world has five lands, so each adds 1 / 5 = 0.20.
    EXPECT_THAT(Journal("progress"), ElementsAre("progress 0.20", "progress 0.40", "progress 0.60",
                                                 "progress 0.80", "progress 1.00"));
    EXPECT_THAT(Journal("complete"), ElementsAre("complete world_2"));
    EXPECT_FALSE(ScreenOpen("LoadWorldGUI"));
    EXPECT_EQ(islands->currentWorld(), World(1));
    EXPECT_LT(DistanceTo(Land("land_7")->PlayerStartPosition()), 0.01f);
    EXPECT_THAT(Journal("standing"), IsEmpty());
    EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), "land_7");
    // The highest land starts at the saved one, before any land has been entered.
    EXPECT_EQ(Highest(), "land_7");

    loop.Run(90);
    EXPECT_THAT(Journal("standing"), ElementsAre("standing land_7"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), "land_7");
}

TEST_F(IslandScene, SavedLandThatNoWorldHoldsEndsOnTheFirstLandBehindTheLoadingScreen) {
    engine::LogCapture log;
    engine::PlayerPrefs::SetString(StandingKey, "land_removed");
    StartGame();
    // A land that no world holds costs two loads. Start-up falls back to world_1, then its
    // callback calls Go with the missing ID, which loads world_1 again, this time behind the
    // loading screen.
    EXPECT_EQ(log.Count("Go: land_removed", engine::LogType::Log), 1);
    EXPECT_TRUE(islands->IsLoading()) << "the second load is asked for by the first one's callback";

    // The screen opens some frames after the load is asked for, so the test waits for it and
    // doesn't check at once.
    ASSERT_TRUE(loop.RunUntil([this] { return ScreenOpen("LoadWorldGUI"); }, 120));
    EXPECT_FALSE(player->IsActivated());
    ASSERT_TRUE(RunUntilLoaded());
    loop.Run(30);  // the screen's close animation

    EXPECT_THAT(Journal("complete"), ElementsAre("complete world_1", "complete world_1"));
    EXPECT_THAT(Journal("world"), ElementsAre("world world_1", "world world_1"));
    EXPECT_FALSE(ScreenOpen("LoadWorldGUI"));
    EXPECT_TRUE(player->IsActivated());
    // The limit is wider than the 0.01 used right after a load, since 30 more frames have run by
    // now.
    EXPECT_LT(DistanceTo(islands->firstLand()->PlayerStartPosition()), 0.5f);
    // The second load put the standing land on the first land, after initialisation.
    EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), "land_1");
    EXPECT_THAT(Journal("standing"), ElementsAre("standing land_1"));
}

TEST_F(IslandScene, EnteringLandsMovesTheStandingLandAndOnlyRaisesTheHighest) {
    engine::PlayerPrefs::SetString(StandingKey, "land_5");
    StartSettledGame();
    // Drops what start-up recorded, so the counts below cover only the five entries of the table.
    journal.clear();
    analytics->sent.clear();

    const struct {
        const char* entered;
        const char* standing;
        // Entering land_7 after land_9 moves the standing land down but leaves the highest at
        // land_9. Lands may also be skipped on the way up, as from land_6 to land_9.
        const char* highest;
    } steps[] = {{"land_5", "land_5", "land_5"},
                 {"land_6", "land_6", "land_6"},
                 {"land_9", "land_9", "land_9"},
                 {"land_7", "land_7", "land_9"},
                 {"land_7", "land_7", "land_9"}};
    for (const auto& step : steps) {
        Enter(step.entered);
        EXPECT_EQ(Standing(), step.standing) << "after entering " << step.entered;
        EXPECT_EQ(Highest(), step.highest) << "after entering " << step.entered;
        EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), step.standing);
    }
    // The player already stood on land 5; re-entering the standing land counts as an entry but
    // changes nothing.
    EXPECT_THAT(Journal("standing"), ElementsAre("standing land_6", "standing land_9", "standing land_7"));
    loop.Step();
    // Analytics counts entries, not changes: all five are sent, while the standing event was
    // raised only three times.
    EXPECT_EQ(analytics->Named("enter_land").size(), 5u);
    EXPECT_EQ(analytics->Named("enter_land").back(), "enter_land(land_id=land_7)");
    EXPECT_TRUE(islands->IsHigher(Land("land_9")->Data(), Land("land_7")->Data()));
    EXPECT_FALSE(islands->IsHigher(Land("land_7")->Data(), Land("land_9")->Data()));
}

TEST_F(IslandScene, DeathBelowTheHighestLandOpensTheWayBackOneRealSecondLaterOnce) {
    engine::LogCapture log;
    engine::PlayerPrefs::SetString(StandingKey, "land_5");
    StartSettledGame();
    Enter("land_9");
    Enter("land_7");

    // The game is stopped: the delay runs on real time.
    engine::Time::SetTimeScale(0);
    // The player stands on land_7 with land_9 as the highest, so this death counts as a fall. The
    // highest land drops to land_5, the first of the loaded world, while land_9 is kept for the
    // analytics event and the delayed screen.
    PlayerController::OnDead.Invoke();
    EXPECT_EQ(Highest(), "land_5") << "reset at once";
    // The two steps enclose the one-second delay: at 0.9 s the screen is still closed, at 0.9 +
    // 0.2 = 1.1 s it is open. The analytics event doesn't wait for it.
    loop.AdvanceRealTime(0.9f);
    EXPECT_THAT(analytics->Named("dead_fall"), ElementsAre("dead_fall(land_id=land_9)"));
    EXPECT_FALSE(ScreenOpen("BackToLandGUI"));
    loop.AdvanceRealTime(0.2f);
    ASSERT_TRUE(ScreenOpen("BackToLandGUI"));
    EXPECT_EQ(log.Count("On Dead: Land 9", engine::LogType::Log), 1);
    auto* screen = KilnExtension::GUI::GUIController::Ins()->GetGUI<BackToLandGUI>();
    ASSERT_NE(screen, nullptr);
    // The screen must offer the land held before the reset; reading the highest land at this point
    // would give land_5.
    EXPECT_EQ(screen->landData.get(), Land("land_9")->Data());
    EXPECT_EQ(screen->nameText->text(), "Land 9");

    // A second fall before climbing again offers nothing.
    PlayerController::OnDead.Invoke();
    // The highest land is now land_5, the lowest of this world, so no standing land can be below
    // it and the second death adds neither an event nor a log line.
    loop.AdvanceRealTime(2);
    EXPECT_EQ(analytics->Named("dead_fall").size(), 1u);
    EXPECT_EQ(log.Count("On Dead: "), 1);
}

TEST_F(IslandScene, DeathOnTheHighestLandOrAboveItOffersNothing) {
    engine::PlayerPrefs::SetString(StandingKey, "land_5");
    StartSettledGame();
    Enter("land_8");
    // Standing and highest land are both land_8. Only a standing land below the highest counts as
    // a fall, so nothing is reset or offered.
    PlayerController::OnDead.Invoke();
    // Longer than the one-second delay, so a screen that was wrongly scheduled would be open by
    // now.
    loop.AdvanceRealTime(1.5f);
    EXPECT_TRUE(analytics->Named("dead_fall").empty());
    EXPECT_FALSE(ScreenOpen("BackToLandGUI"));
    EXPECT_EQ(Highest(), "land_8");
}

TEST_F(IslandScene, FallingIntoAHoleSendsThePlayerToTheFirstLandAndOffersTheWayBack) {
    engine::PlayerPrefs::SetString(StandingKey, "land_5");
    StartSettledGame();
    Enter("land_8");
    islands->EnterHole();
    EXPECT_LT(DistanceTo(islands->firstLand()->PlayerStartPosition()), 0.01f);
    // The teleport alone changes no standing land: the fall is below land 8 only once the
    // player enters the first land again.
    EXPECT_EQ(Standing(), "land_8");
    EXPECT_EQ(Highest(), "land_8");
    // Now the standing land is land_5 and the highest still land_8, so the next hole is a fall: it
    // reports land_8 and lowers the highest to land_5.
    Enter("land_5");
    islands->EnterHole();
    loop.AdvanceRealTime(1.1f);
    EXPECT_THAT(analytics->Named("dead_fall"), ElementsAre("dead_fall(land_id=land_8)"));
    EXPECT_TRUE(ScreenOpen("BackToLandGUI"));
    EXPECT_EQ(Highest(), "land_5");
}

TEST_F(IslandScene, GoInsideTheLoadedWorldTeleportsAtOnceAndLowersTheHighestLand) {
    StartSettledGame();
    Enter("land_4");
    journal.clear();
    // The land belongs to the loaded world, so no load is needed. Unlike an entry, Go sets the
    // highest land to its target even when that is lower.
    islands->Go("land_2");
    EXPECT_LT(DistanceTo(Land("land_2")->PlayerStartPosition()), 0.01f) << "in the same frame";
    EXPECT_EQ(Standing(), "land_2");
    EXPECT_EQ(Highest(), "land_2") << "even though land 4 was reached";
    EXPECT_FALSE(islands->IsLoading());
    // Gives a load or a screen that should not have been asked for some frames in which to show
    // up.
    loop.Run(10);
    EXPECT_FALSE(ScreenOpen("LoadWorldGUI"));
    EXPECT_THAT(Journal("start"), IsEmpty());
}

TEST_F(IslandScene, GoToAnotherWorldLoadsItBehindTheLoadingScreenAndAnUnknownIDLeadsToTheFirstLand) {
    StartGame();
    // The rows build on each other: the first leaves world_2 loaded, so the fallback of the
    // unknown ID to land_1 in world_1 is a change of world too.
    const struct {
        const char* asked;
        const char* world;
        const char* arrives;
    } cases[] = {{"land_8", "world_2", "land_8"}, {"no_such_land", "world_1", "land_1"}};
    for (const auto& c : cases) {
        journal.clear();
        islands->Go(c.asked);
        // The manager counts as loading as soon as Go returns, before the screen is up, so callers
        // can rely on this flag straight away.
        EXPECT_TRUE(islands->IsLoading()) << c.asked;
        ASSERT_TRUE(loop.RunUntil([this] { return ScreenOpen("LoadWorldGUI"); }, 120)) << c.asked;
        ASSERT_TRUE(RunUntilLoaded()) << c.asked;
        EXPECT_THAT(Journal("complete"), ElementsAre(std::string("complete ") + c.world)) << c.asked;
        EXPECT_LT(DistanceTo(Land(c.arrives)->PlayerStartPosition()), 0.01f) << c.asked;
        EXPECT_EQ(Standing(), c.arrives) << c.asked;
        EXPECT_EQ(Highest(), c.arrives) << c.asked;
        // Arriving through Go saves the land without waiting for an entry, whereas the start-up
        // placement leaves the key alone.
        EXPECT_EQ(engine::PlayerPrefs::GetString(StandingKey), c.arrives) << c.asked;
        EXPECT_TRUE(player->IsActivated()) << c.asked;
    }
}

TEST_F(IslandScene, LoadsAskedForWhileOneRunsNeverInterleaveAndTheLatestWaitingOneWins) {
    StartGame();
    journal.clear();
    std::vector<std::string> callbacks;
    // This load runs to its end whatever is asked for later. The requests below wait, and each
    // replaces the one waiting before it, so world_1 from the last request is loaded second.
    islands->Load(World(1), true, [&] { callbacks.push_back("first"); });
    // Three frames bring the first load under way but not to its end, so the next requests really
    // have to wait.
    loop.Run(3);
    islands->Load(World(0), true, [&] { callbacks.push_back("dropped"); });
    islands->Load(World(1), false, [&] { callbacks.push_back("also dropped"); });
    // The world gates run the outer load directly; the same rule holds.
    islands->StartRoutine(islands->IELoadWorld(World(0), true, [&] { callbacks.push_back("gate"); }));
    ASSERT_TRUE(RunUntilLoaded());

    // The callback of a replaced request is never called. Code that must go on after a load can't
    // rely on its callback alone.
    EXPECT_THAT(callbacks, ElementsAre("first", "gate"));
    EXPECT_THAT(Journal("start"), ::testing::SizeIs(2));
    // Each load's events stay together: start, its lands, complete, then the end of the load.
    std::vector<std::string> frames;
    // rfind with position 0 tests whether the entry starts with the text. Land and progress
    // entries are left out, which keeps only the frame of each load.
    for (const std::string& e : journal)
        if (e == "start" || e.rfind("complete", 0) == 0 || e.rfind("world ", 0) == 0) frames.push_back(e);
    EXPECT_THAT(frames, ElementsAre("start", "complete world_2", "world world_2", "start", "complete world_1",
                                    "world world_1"));
    EXPECT_EQ(islands->currentWorld(), World(0));
    EXPECT_EQ(islands->Lands().size(), 4u);
    // Counts the live objects and not the manager's list, so lands of world_2 left behind, or
    // world_1 built twice, would show up here.
    EXPECT_EQ(engine::Object::FindObjectsOfType<Island>().size(), 4u) << "the first world's lands only, once";
    EXPECT_TRUE(player->IsActivated());
}

TEST_F(IslandScene, LandRecordLookupsFallBackToTheFirstLand) {
    StartGame();
    EXPECT_EQ(islands->GetLand("no_such_land"), islands->firstLand());
    EXPECT_EQ(islands->GetLandIndex(nullptr), 0);
    // Indices count from zero, so land_3 gives 2. A null record and one that no world holds both
    // give 0, the index of land_1.
    EXPECT_EQ(islands->GetLandIndex(Land("land_3")->Data()), 2);
    IslandData stranger;
    stranger.ID = "no_such_land";
    EXPECT_EQ(islands->GetLandIndex(&stranger), 0);
    // A land without an end point gives its start point.
    for (const auto& land : islands->Lands()) {
        engine::Transform* expected =
            land->endPosition ? land->endPosition.get() : land->playerStartPosition.get();
        EXPECT_EQ(land->EndPoint(), expected);
    }
    Island* first = islands->firstLand();
    engine::Ref<engine::Transform> end = first->endPosition;
    // Taken away only for this check and put back afterwards, because the land belongs to the
    // running scene.
    first->endPosition = nullptr;
    EXPECT_EQ(first->EndPoint(), first->PlayerStartPosition());
    first->endPosition = end;
}

}  // namespace
}  // namespace islandtest

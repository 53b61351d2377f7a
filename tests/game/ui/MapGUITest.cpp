// The world map: every land of every world in stage order, only reached lands offer the
// teleport (for a rewarded video "teleport_" + ID), the standing land is marked and scrolled to,
// a land of the other world loads that world first, and a teleport whose video is not watched
// leaves everything as it was.
#include "game/ui/MapGUI.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/manager/DataManager.h"
#include "tests/game/ui/RewardedScene.h"

namespace islandtest {
namespace {

using KilnExtension::GUI::GUIController;
using ::testing::ElementsAre;

class MapTest : public RewardedScene {
protected:
    MapGUI* OpenMap() {
        GUIController::Ins()->Open("MapGUI");
        Wait(0.5f);
        EXPECT_TRUE(ScreenOpen("MapGUI"));
        return GUIController::Ins()->GetGUI<MapGUI>();
    }
    static MapItem* Entry(MapGUI* map, const std::string& id) {
        for (const auto& item : map->mapItems->UsingItems())
            if (item && item->HoldingData && item->HoldingData->ID == id) return item.get();
        return nullptr;
    }
    // "name [go] [you]" as the entry shows it.
    static std::string Look(const MapItem* item) {
        std::string s = item->nameText->text();
        if (item->teleportButton->gameObject()->activeSelf()) s += " go";
        if (item->currentPointer->activeSelf()) s += " you";
        return s;
    }
    static void Reach(std::initializer_list<const char*> ids) {
        for (const char* id : ids) engine::PlayerPrefs::SetInt(std::string("FEATURE_UNLOCKED_") + id, 1);
    }
};

TEST_F(MapTest, OnlyReachedLandsOfEveryWorldCanBeChosen) {
    Reach({"land_1", "land_2", "land_3", "land_6"});
    engine::PlayerPrefs::SetString("standing_land_id", "land_2");
    StartSettledGame();
    MapGUI* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_THAT(analytics->Named("show_map"), ElementsAre("show_map()"));

    std::vector<std::string> looks;
    for (const auto& item : map->mapItems->UsingItems()) looks.push_back(Look(item.get()));
    EXPECT_THAT(looks, ElementsAre("Land 1 go", "Land 2 you", "Land 3 go", "???", "???", "Land 6 go", "???",
                                   "???", "???"));
    const MapItem* locked = Entry(map, "land_4");
    EXPECT_EQ(locked->avatarImage->color(), locked->lockColor);
    EXPECT_EQ(Entry(map, "land_3")->avatarImage->color(), engine::Color(1, 1, 1, 1));

    // Entries alternate sides by their place in the whole list, across the world boundary.
    auto teleportX = [&](const char* id) {
        return Entry(map, id)->teleportButton->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    };
    EXPECT_GT(teleportX("land_3"), 0);  // index 2
    EXPECT_LT(teleportX("land_6"), 0);  // index 5
    // Scrolled to the standing land (stage 1), each entry one itemDistance above the last.
    EXPECT_FLOAT_EQ(map->content->anchoredPosition().y, -map->itemDistance);
    const float y0 = Entry(map, "land_1")->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    const float y5 = Entry(map, "land_6")->GetComponent<engine::RectTransform>()->anchoredPosition().y;
    EXPECT_FLOAT_EQ(y5 - y0, 5 * map->itemDistance);

    // A land not reached is refused even when asked for directly.
    adCalls.clear();
    Entry(map, "land_4")->ClickTeleport();
    EXPECT_TRUE(adCalls.empty());
}

TEST_F(MapTest, WithTheAdTestSwitchEveryLandButTheStandingOneCanBeChosen) {
    StartSettledGame(true);
    MapGUI* map = OpenMap();
    int teleports = 0;
    for (const auto& item : map->mapItems->UsingItems())
        if (item->teleportButton->gameObject()->activeSelf()) ++teleports;
    EXPECT_EQ(teleports, 8);
    EXPECT_EQ(Look(Entry(map, "land_1")), "Land 1 you");
    EXPECT_EQ(Look(Entry(map, "land_9")), "Land 9 go");
}

TEST_F(MapTest, ALandOfTheOtherWorldLoadsThatWorldFirst) {
    Reach({"land_7"});
    StartWithVideo();
    MapGUI* map = OpenMap();
    journal.clear();
    Entry(map, "land_7")->teleportButton->Press();
    EXPECT_EQ(adCalls.back(), "rewarded teleport_land_7");
    Wait(1.6f);  // the reward at 1.5 s, answered the next frame
    EXPECT_THAT(analytics->Named("teleport"), ElementsAre("teleport(land_id=land_7)"))
        << "logged when the move is asked for";
    EXPECT_TRUE(islands->IsLoading());
    EXPECT_TRUE(ScreenOpen("LoadWorldGUI"));
    ASSERT_TRUE(RunUntilLoaded());
    loop.Run(60);
    EXPECT_FALSE(ScreenOpen("MapGUI"));
    EXPECT_EQ(islands->currentWorld()->ID, "world_2");
    EXPECT_EQ(Journal("complete").front(), "complete world_2");
    EXPECT_LT(DistanceTo(Land("land_7")->PlayerStartPosition()), 0.6f);
    EXPECT_EQ(Standing(), "land_7");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MapTest, ATeleportWhoseVideoIsNotWatchedFailsCleanly) {
    Reach({"land_3"});
    StartWithVideo();
    const engine::Vector3 before = player->transform()->position();
    MapGUI* map = OpenMap();
    engine::AdShowScript closedEarly;
    closedEarly.CloseAtSeconds = 0.5;
    network->ScriptNextShow(engine::AdFormat::Rewarded, closedEarly);
    Entry(map, "land_3")->teleportButton->Press();
    Wait(3);
    EXPECT_TRUE(ScreenOpen("MapGUI"));
    EXPECT_TRUE(analytics->Named("teleport").empty());
    EXPECT_LT((player->transform()->position() - before).magnitude(), 0.01f);
    EXPECT_EQ(Standing(), "land_1");

    // No video at all: the answer is false at once and nothing moves either.
    network->settings().FillRate = 0;
    network->FailNextLoads(engine::AdFormat::Rewarded, 10);
    Wait(1);
    Entry(map, "land_3")->teleportButton->Press();
    Wait(1);
    EXPECT_TRUE(ScreenOpen("MapGUI"));
    EXPECT_TRUE(analytics->Named("teleport").empty());
    EXPECT_EQ(Standing(), "land_1");
}

TEST_F(MapTest, AReachedLandOfTheLoadedWorldIsReachedAtOnce) {
    Reach({"land_1", "land_3"});
    StartWithVideo();
    MapGUI* map = OpenMap();
    Entry(map, "land_3")->teleportButton->Press();
    Wait(1.6f);
    EXPECT_FALSE(islands->IsLoading());
    EXPECT_LT(DistanceTo(Land("land_3")->PlayerStartPosition()), 0.3f);
    EXPECT_EQ(Standing(), "land_3");
    Wait(1);
    EXPECT_FALSE(ScreenOpen("MapGUI"));
    // Opened again, the map shows the new standing land.
    map = OpenMap();
    EXPECT_EQ(Look(Entry(map, "land_3")), "Land 3 you");
    EXPECT_EQ(Look(Entry(map, "land_1")), "Land 1 go");
}

}  // namespace
}  // namespace islandtest

// The back-to-land screen after a fall: a finished "go_back" video sends the player back to the
// land and logs it, an unfinished one leaves everything as it was, and closing without watching
// asks for the "no_go_back" interstitial before the screen goes.
#include "game/ui/BackToLandGUI.h"

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/LoadWorldGUI.h"
#include "tests/support/GameTestWorld.h"

namespace islandtest {
namespace {

using IslandScene = testsupport::GameSceneWorld;

using ::testing::Contains;
using ::testing::ElementsAre;

class BackToLandTest : public IslandScene {
protected:
    // Standing on land 7 after reaching land 9 of the second world, then a deadly landing: the
    // screen is open for land 9.
    BackToLandGUI* FallFromLand9(bool cheatingAds) {
        engine::PlayerPrefs::SetString("standing_land_id", "land_5");
        StartSettledGame(cheatingAds);
        Enter("land_9");
        Enter("land_7");
        PlayerController::OnDead.Invoke();
        loop.AdvanceRealTime(1.1f);
        loop.Run(30);  // the open animation
        auto* screen = KilnExtension::GUI::GUIController::Ins()->GetGUI<BackToLandGUI>();
        EXPECT_TRUE(ScreenOpen("BackToLandGUI"));
        return screen;
    }
};

TEST_F(BackToLandTest, ShowsTheLandOfferedAndPausesTheGame) {
    BackToLandGUI* screen = FallFromLand9(false);
    ASSERT_NE(screen, nullptr);
    IslandData* land9 = Land("land_9")->Data();
    EXPECT_EQ(screen->landData.get(), land9);
    EXPECT_EQ(screen->nameText->text(), "Land 9");
    EXPECT_EQ(screen->avatarImage->sprite(), land9->Avatar.shared());
    EXPECT_TRUE(screen->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(BackToLandTest, AWatchedVideoSendsThePlayerBackAndTheScreenClosesAfterTheInterstitialStep) {
    BackToLandGUI* screen = FallFromLand9(true);
    ASSERT_NE(screen, nullptr);
    screen->backButton->Press();
    EXPECT_THAT(adCalls, Contains("rewarded go_back"));
    // Go runs at once, inside the loaded world.
    EXPECT_LT(DistanceTo(Land("land_9")->PlayerStartPosition()), 0.01f);
    EXPECT_EQ(Standing(), "land_9");
    EXPECT_EQ(Highest(), "land_9");
    loop.Run(60);
    EXPECT_THAT(analytics->Named("go_back"), ElementsAre("go_back(land_id=land_9)"));
    EXPECT_FALSE(ScreenOpen("BackToLandGUI"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BackToLandTest, AnUnwatchedVideoKeepsTheScreenAndClosingAsksForTheInterstitialOnce) {
    BackToLandGUI* screen = FallFromLand9(false);
    ASSERT_NE(screen, nullptr);
    const engine::Vector3 fellAt = player->transform()->position();

    screen->backButton->Press();  // no video can load on this network
    loop.Run(10);
    EXPECT_TRUE(ScreenOpen("BackToLandGUI"));
    EXPECT_TRUE(analytics->Named("go_back").empty());

    adCalls.clear();
    screen->Close();
    screen->Close();  // a second tap while the interstitial step runs
    loop.Run(60);
    EXPECT_THAT(adCalls, ElementsAre("interstitial no_go_back"));
    EXPECT_FALSE(ScreenOpen("BackToLandGUI"));
    EXPECT_LT((player->transform()->position() - fellAt).magnitude(), 0.5f)
        << "the player stays where it fell";
    EXPECT_EQ(Highest(), "land_5");
}

TEST_F(BackToLandTest, TheLoadingWorldScreenIsAPlainScreen) {
    StartGame();
    auto* loading = KilnExtension::GUI::GUIController::Ins()->GetGUI<LoadWorldGUI>();
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->anim(), nullptr);
    EXPECT_EQ(dynamic_cast<KilnExtension::GUI::BasePopupGUI*>(loading), nullptr);
}

}  // namespace
}  // namespace islandtest

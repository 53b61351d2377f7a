// The boosters on the real content and screens: the fall popup's first offer at once and its
// spacing in game time (remote values other than the defaults), an accepted offer logging
// "use_booster" from the popup and resetting the spacing; a second use of an active booster
// lasting to the end of the last timer with one end event; the game screen's buttons with their
// countdown, locked while in use and deaf to the other booster's events.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/boosters/BoosterManager.h"
#include "game/ui/BoosterButton.h"
#include "game/ui/CountDownGroup.h"
#include "game/ui/RewardGUI.h"
#include "tests/support/GameTestWorld.h"

namespace islandtest {

using IslandScene = testsupport::GameSceneWorld;
namespace {

using KilnExtension::GUI::GUIController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Test fixture that builds the booster manager by hand in a settled game. The tests then step the
// loop and measure waits in game time from a moment they noted. StartWithBoosters has to come
// first: until then `remote` and `boosters` are null, and Jetpack() reads an entry that it adds.
// State changes reach the journal through a static event, which TearDown empties again.
class BoosterScene : public IslandScene {
protected:
    void TearDown() override {
        // The event is static and its handler captures this fixture, so it has to be emptied
        // before the fixture goes. Doing it ahead of the base teardown also keeps state changes
        // raised there out of the journal.
        BoosterManager::OnUpdateBoosterState.Clear();
        IslandScene::TearDown();
    }

    // The game with cheating ads (every rewarded video is watched at once, no interstitial) and
    // the booster manager as the game scene has it.
    void StartWithBoosters() {
        StartSettledGame(true);
        remote = engine::GameObject::Create("App Remote Datas")->AddComponent<AppRemoteDatas>();
        // The wait for the next popup is 10 + timeShowFly x 20 seconds: 30 after the first popup,
        // 50 after the second, and 10 once an accepted offer has set the count back to 0.
        remote->TimeDelayShowFlyVehicle = 10;
        remote->TimeDelayShowFlyVehicleIncrease = 20;
        auto* object = engine::GameObject::Create("Booster Manager");
        // The object stays inactive while its lists are filled, so the manager first becomes
        // active with its boosters, fly vehicles and popup switch in place.
        object->SetActive(false);
        boosters = object->AddComponent<BoosterManager>();
        boosters->boosters.emplace_back(Booster("Double Jump"));
        boosters->boosters.emplace_back(Booster("Jetpack"));
        boosters->flyVehicles.emplace_back(Booster("Jetpack"));
        // Popups are held back by default, so the use and button tests run without a pause; the
        // popup test switches them on itself.
        boosters->notShowPopup = true;
        object->SetActive(true);
        BoosterManager::OnUpdateBoosterState +=
            [this](BoosterData* b, bool on) { Note(b->ID + (on ? " on" : " off")); };
        loop.Step();
    }
    static engine::AssetRef<BoosterData> Booster(const std::string& name) {
        engine::AssetRef<BoosterData> ref;
        ref.SetPath("Datas/Boosters/" + name);
        return ref;
    }
    BoosterData* Jetpack() const { return boosters->flyVehicles[0].get(); }
    // Runs frames until the game time is `seconds` past `from` (a paused game fails the test).
    void RunGameTimeTo(double from, double seconds) {
        // The clock is read every frame instead of counting frames, because an open popup stops
        // game time. The loop ends on the first frame at or past the goal, so it can overshoot by
        // part of a frame.
        for (int frames = 0; engine::Time::timeAsDouble() < from + seconds; ++frames) {
            // More than 7200 frames in one call counts as a stopped clock. The failure is not
            // fatal: the method returns and the test goes on with its remaining checks.
            if (frames > 60 * 120) {
                ADD_FAILURE() << "game time stands still at " << engine::Time::timeAsDouble();
                return;
            }
            loop.Step();
        }
    }
    // Frames until the reward popup opens; the game time it opened at (it pauses the game), or -1.
    double RunUntilPopup() {
        // The -1 makes the caller's lower bound fail, since no popup time can be below `shown`.
        if (!loop.RunUntil([this] { return ScreenOpen("RewardGUI"); }, 60 * 120)) return -1;
        return engine::Time::timeAsDouble();
    }
    RewardGUI* Reward() const { return GUIController::Ins()->GetGUI<RewardGUI>(); }

    AppRemoteDatas* remote = nullptr;
    BoosterManager* boosters = nullptr;
};

TEST_F(BoosterScene, TheFallPopupComesAtOnceThenSpacedByTheRemoteDelaysAndAnAcceptedOneResetsTheSpacing) {
    StartWithBoosters();
    boosters->notShowPopup = false;
    // With the limit this high a player at rest qualifies for the offer, which leaves the remote
    // delays as the only thing that decides when the popup comes.
    boosters->fallVelocityHelp = 1000;  // standing still counts as falling fast here
    loop.Step();
    ASSERT_TRUE(ScreenOpen("RewardGUI")) << "the first fast fall of a run gets the popup at once";
    EXPECT_TRUE(boosters->isShowingAds);
    EXPECT_EQ(Reward()->id, "booster_jetpack");
    EXPECT_EQ(boosters->timeShowFly, 1);
    double shown = engine::Time::timeAsDouble();
    loop.Run(60);
    EXPECT_EQ(engine::Time::timeAsDouble(), shown) << "the popup pauses the game";

    // Declined: 10 + 1 x 20 s of game time to the next one.
    Reward()->OnClickClose();
    loop.Run(30);
    ASSERT_FALSE(ScreenOpen("RewardGUI"));
    EXPECT_FALSE(boosters->isShowingAds);
    // Time is measured from when the popup opened, not from when it was closed, so the 30 frames
    // just run are part of the wait. Nothing may open at 29.9 s, and the bounds below then allow
    // 0.05 s past 30.
    RunGameTimeTo(shown, 29.9);
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    double next = RunUntilPopup();
    EXPECT_GT(next, shown + 30);
    EXPECT_LT(next, shown + 30.05);
    EXPECT_EQ(boosters->timeShowFly, 2);
    shown = next;

    // Declined again: 10 + 2 x 20 s.
    Reward()->OnClickClose();
    loop.Run(30);
    RunGameTimeTo(shown, 49.9);
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    next = RunUntilPopup();
    EXPECT_GT(next, shown + 50);
    EXPECT_LT(next, shown + 50.05);
    // This one is an assertion because the next statement dereferences the reward screen.
    ASSERT_TRUE(ScreenOpen("RewardGUI"));

    // Accepted: the jetpack from the popup, and the base spacing again.
    Reward()->OnClickReward();
    // The spacing restarts at the acceptance. With the count at 0 the wait is 10 + 0 x 20 = 10 s,
    // so the next offer comes while the jetpack's own time is still running.
    shown = engine::Time::timeAsDouble();
    loop.Run(30);
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    EXPECT_EQ(boosters->timeShowFly, 0);
    EXPECT_TRUE(boosters->IsUsing("booster_jetpack"));
    EXPECT_TRUE(player->IsFlying());
    EXPECT_THAT(analytics->Named("use_booster"),
                ElementsAre("use_booster(booster_id=booster_jetpack,land_id=land_1,location=popup)"));
    EXPECT_THAT(adCalls, ElementsAre("rewarded popup_get_booster_jetpack"));
    RunGameTimeTo(shown, 9.9);
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    next = RunUntilPopup();
    EXPECT_GT(next, shown + 10);
    EXPECT_LT(next, shown + 10.05);
}

TEST_F(BoosterScene, ASecondUseOfAnActiveBoosterLastsToTheEndOfItsOwnTimerWithOneEndEvent) {
    StartWithBoosters();
    // The times below (8, 20.2) are chosen for a use of 20 s; if the content changes, the test
    // stops here instead of failing in a confusing way later.
    ASSERT_EQ(Jetpack()->TimeUse, 20);
    const double first = engine::Time::timeAsDouble();
    boosters->UseBooster(Jetpack(), "button");
    loop.Step();
    EXPECT_TRUE(player->IsFlying());
    RunGameTimeTo(first, 8);
    boosters->UseBooster(Jetpack(), "button");
    const double second = engine::Time::timeAsDouble();
    // Each use runs a timer of its own rather than extending the first. Here the first ends at 20
    // s and the second at about 28 s, both counted from `first`.
    EXPECT_EQ(boosters->RunningTimers("booster_jetpack"), 2);

    RunGameTimeTo(first, 20.2);
    // Both uses raise an "on" event, but the end of the first timer raises nothing while the
    // second still runs.
    EXPECT_THAT(Journal("booster"), ElementsAre("booster_jetpack on", "booster_jetpack on"))
        << "the first timer's end must not cut the paid second use short";
    EXPECT_TRUE(player->IsFlying());
    EXPECT_TRUE(boosters->IsUsing("booster_jetpack"));

    // Counted from the second use, this is about 28.2 s after the first, when both timers have
    // ended and the single "off" has been raised.
    RunGameTimeTo(second, 20.2);
    EXPECT_THAT(Journal("booster"),
                ElementsAre("booster_jetpack on", "booster_jetpack on", "booster_jetpack off"));
    EXPECT_FALSE(player->IsFlying());
    EXPECT_FALSE(boosters->IsUsing("booster_jetpack"));
    EXPECT_EQ(boosters->RunningTimers("booster_jetpack"), 0);
    EXPECT_THAT(analytics->Named("use_booster"),
                ElementsAre("use_booster(booster_id=booster_jetpack,land_id=land_1,location=button)",
                            "use_booster(booster_id=booster_jetpack,land_id=land_1,location=button)"));
}

TEST_F(BoosterScene, AButtonBuysItsBoosterShowsTheCountdownAndCannotBeTappedWhileItRuns) {
    StartWithBoosters();
    std::shared_ptr<engine::Template> screen = engine::Resources::LoadTemplate("Prefabs/BoosterButtons");
    ASSERT_NE(screen, nullptr);
    engine::GameObject* canvas = engine::Instantiate(screen);
    loop.Step();
    auto* jetpack = canvas->transform()->Find("Jetpack")->GetComponent<BoosterButton>();
    auto* doubleJump = canvas->transform()->Find("Double Jump")->GetComponent<BoosterButton>();
    ASSERT_NE(jetpack, nullptr);
    ASSERT_NE(doubleJump, nullptr);
    EXPECT_EQ(jetpack->nameText->text(), "Jetpack");
    EXPECT_NE(jetpack->avatarImage->sprite(), nullptr) << "the booster's icon";
    EXPECT_TRUE(jetpack->rewardButton->interactable());
    EXPECT_FALSE(jetpack->useGroup->activeSelf());

    const double bought = engine::Time::timeAsDouble();
    jetpack->rewardButton->Press();
    loop.Run(3);
    // The placement is "get_booster_" followed by the id "booster_jetpack", hence the doubled
    // word. The popup uses "popup_get_" before the same id.
    EXPECT_THAT(adCalls, ElementsAre("rewarded get_booster_booster_jetpack"));
    EXPECT_THAT(analytics->Named("use_booster"),
                ElementsAre("use_booster(booster_id=booster_jetpack,land_id=land_1,location=button)"));
    EXPECT_TRUE(jetpack->isUse);
    EXPECT_FALSE(jetpack->rewardButton->interactable());
    EXPECT_TRUE(jetpack->useGroup->activeSelf());
    EXPECT_FALSE(jetpack->unuseGroup->activeSelf());
    EXPECT_EQ(jetpack->bgImage->sprite(), jetpack->useBG.shared());
    EXPECT_FALSE(doubleJump->isUse) << "another booster's events leave a button as it is";
    EXPECT_TRUE(doubleJump->rewardButton->interactable());

    CountDownGroup* countDown = jetpack->countDown.get();
    // Three frames after the press a little under 20 s remain, and the text drops the fraction:
    // 19.95 reads "19".
    EXPECT_EQ(countDown->timeText->text(), "19");
    RunGameTimeTo(bought, 5.5);
    EXPECT_EQ(countDown->timeText->text(), "14");
    // At 5.5 s there are 14.5 s left. The text shows the whole seconds, 14, while the bar keeps
    // the fraction: 14.5 / 20 = 0.725. The tolerance of 0.01 equals 0.2 s, enough for the frame
    // overshoot.
    EXPECT_NEAR(countDown->progressImage->fillAmount(), 14.5f / 20, 0.01f);
    // The lock is tried on both ways in: a press on the disabled button, and the click handler
    // called directly, which passes by the button's interactable state.
    jetpack->rewardButton->Press();
    jetpack->OnClickUse();
    loop.Run(3);
    EXPECT_EQ(adCalls.size(), 1u) << "a button in use asks for no video";

    RunGameTimeTo(bought, 20.2);
    EXPECT_FALSE(jetpack->isUse);
    EXPECT_TRUE(jetpack->rewardButton->interactable());
    EXPECT_TRUE(jetpack->unuseGroup->activeSelf());
    EXPECT_EQ(countDown->timeText->text(), "0");
    EXPECT_THAT(Journal("booster"), ElementsAre("booster_jetpack on", "booster_jetpack off"));
}

TEST(CountDownGroupTest, ANonPositiveTimeShowsZeroAtOnce) {
    engine::Loop loop;
    auto* object = engine::GameObject::Create("Count Down");
    auto* group = object->AddComponent<CountDownGroup>();
    group->timeText = object->AddComponent<engine::Text>();
    // The text is checked before any frame runs, so the zero has to be written by the call itself;
    // the later frames show that it stays.
    group->CountDown(0);
    EXPECT_EQ(group->timeText->text(), "0");
    loop.Run(3);
    EXPECT_EQ(group->timeText->text(), "0");
    // This test has no fixture to clean up after it, so it resets the loop itself.
    loop.Reset();
}

}  // namespace
}  // namespace islandtest

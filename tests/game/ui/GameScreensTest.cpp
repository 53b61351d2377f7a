// The game's screens in the authored game scene: the home screen opens after loading with the
// standing land and the saved play-time clock; the checkpoint popup unlocks the land, moves the
// next skin towards its unlock and asks for a rating from the authored level on; the settings
// popup moves the real camera, the mixer and the saved settings, and what it saves survives a
// restart; the reward popup grants once; the scene's curtain and connectivity watcher work on
// real time and a local address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "api/remoteconfig/ApiRemoteData.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/camera/PlayerFollowPoint.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/player/HeightFromGround.h"
#include "game/ui/AudioSettingSlider.h"
#include "game/ui/AudioToggle.h"
#include "game/ui/CheckpointGUI.h"
#include "game/ui/HomeGUI.h"
#include "game/ui/RewardGUI.h"
#include "game/ui/SettingGUI.h"
#include "game/ui/Settings.h"
#include "game/ui/toolkit/TransitionGUI.h"
#include "game/ui/toolkit/VibrateToggler.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/audio/KilnAudioSettings.h"
#include "kiln/datas/PlayerDatas.h"
#include "kiln/gui/NoInternetGUI.h"
#include "kiln/transformfollower/TransformFollowerManager.h"
#include "tests/game/gameplay/IslandTestScene.h"
#include "tests/support/LoopbackServer.h"

namespace islandtest {
namespace {

using KilnExtension::Audio::AudioMixerGroupType;
using KilnExtension::Audio::KilnAudioSettings;
using KilnExtension::GUI::GUIController;
using ::testing::ElementsAre;

// Taken from the watcher's own constant, so the variable set here is the one the watcher reads.
const char* const kProbeEnv = KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV;

// Adds to the shared island scene the shipped remote values, a local connectivity probe and
// helpers that drive the screens. SetUp prepares the services and the environment, but the game
// scene is loaded only when a test calls StartScene, so a test can first write saved values or
// change the probe address. Helpers that return a value record failures with EXPECT and may return
// null, because the ASSERT macros work only in functions returning void; callers check the result
// themselves.
class GameScreensTest : public IslandScene {
protected:
    // The base set-up runs first, so the remote client installed here is the one in place when a
    // test starts the scene. The last argument of setenv is 1, which replaces a value already
    // present in the environment.
    void SetUp() override {
        IslandScene::SetUp();
        // The shipped remote values (the rating switch and level among them), read from the file.
        engine::Services::Install(
            std::shared_ptr<engine::IRemoteConfigClient>(std::make_shared<engine::RemoteConfigClient>(
                engine::RemoteConfigSettings::Load(SKYHOP_SOURCE_DIR "/content/Settings"))));
        // The scene's connectivity watcher reads a local file: nothing here reaches a public host.
        ::setenv(kProbeEnv, LocalProbe().c_str(), 1);
    }
    // The variable is removed after the base has torn down, so it stays set while the scene goes
    // away and does not leak into later tests of the same process.
    void TearDown() override {
        IslandScene::TearDown();
        ::unsetenv(kProbeEnv);
    }

    static std::string LocalProbe() {
        return "file://" +
               std::filesystem::absolute(SKYHOP_SOURCE_DIR "/content/Settings/Connectivity.json").string();
    }

    // The authored game scene, run until the loading screen has handed over to the home screen.
    HomeGUI* StartScene() {
        // The order fixes the scene numbers: "Loading" is 0 and "Game" is 1, the number loaded
        // below.
        engine::SceneManager::SetBuildList({"Loading", "Game"});
        engine::InstallSceneBuilder();
        engine::SceneManager::LoadScene(1);
        // Waits at most 1800 frames, 30 s at 60 frames a second. On a timeout the failure is
        // recorded and the helper goes on, so the returned screen may be null.
        EXPECT_TRUE(loop.RunUntil([this] { return ScreenOpen("HomeGUI"); }, 60 * 30));
        loop.Step();  // the screen's start
        // Taken again at each start, because a test that restarts the game would otherwise keep
        // the manager of the scene that was torn down.
        islands = IslandManager::Ins();
        return GUIController::Ins()->GetGUI<HomeGUI>();
    }

    // The checkpoint popup as a checkpoint opens it: by name, then handed its land through the
    // land-screen interface.
    CheckpointGUI* ReachCheckpoint(const std::string& landId) {
        // No frame is run in this helper, so what a caller checks straight afterwards is the work
        // done by opening the popup and by SetLand themselves, before any animation has moved.
        GUIController::Ins()->Open("CheckpointGUI");
        // The cast gives null both when the popup was not opened and when it does not implement
        // the land-screen interface.
        auto* screen = dynamic_cast<ILandScreen*>(GUIController::Ins()->GetGUI("CheckpointGUI"));
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr) return nullptr;
        Island* land = Land(landId);
        EXPECT_NE(land, nullptr) << landId;
        // With an unknown land the failure is already recorded and the popup comes back without a
        // land.
        if (land) screen->SetLand(land->Data());
        return GUIController::Ins()->GetGUI<CheckpointGUI>();
    }

    // Goes through the home screen's button instead of the controller, then gives the popup half a
    // second of frames to open and to pause game time.
    SettingGUI* OpenSettings(HomeGUI* home) {
        home->openSettingButton->Press();
        loop.Run(30);
        return GUIController::Ins()->GetGUI<SettingGUI>();
    }

    static float MixerDb(const char* parameter) {
        // Starts at 1 so that a failed lookup cannot pass by accident: the callers expect less
        // than -100 dB, about 0 dB or about -12 dB.
        float value = 1;
        auto* audio = KilnExtension::Audio::AudioManager::Ins();
        // The checks run left to right and stop at the first failure, so the mixer is not touched
        // when the manager or the mixer is null.
        if (audio == nullptr || audio->mainMixer == nullptr || !audio->mainMixer->GetFloat(parameter, value))
            ADD_FAILURE() << "no mixer parameter " << parameter;
        return value;
    }

    // The path is relative to the root. A wrong path is reported here, while an object that lacks
    // the component gives a plain null without a message.
    template <class T>
    static T* Find(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetComponent<T>() : nullptr;
    }
};

TEST_F(GameScreensTest, TheHomeScreenOpensAfterLoadingWithTheStandingLandAndTheSavedClock) {
    // Saved before the scene starts, because the clock picks the value up when the home screen
    // opens. 3725.4 s is 62 minutes and 5.4 s, and the .4 leaves room for the few start-up frames
    // before the next full second.
    engine::PlayerPrefs::SetFloat("PlayTime", 3725.4f);
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->placeText->text(), islands->StandingLand()->Name);
    // The clock started from the saved time and has run with game time since it opened.
    EXPECT_EQ(home->playTimeText->text(), "62:05");
    const float opened = engine::PlayerPrefs::GetFloat("PlayTime");
    // 120 frames are 2 s of game time, so about 3725.4 becomes 3727.4 and the text moves from
    // 62:05 to 62:07. The tolerance of 0.05 s is three frames.
    loop.Run(120);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("PlayTime"), opened + 2.0f, 0.05f);
    EXPECT_EQ(home->playTimeText->text(), "62:07");

    // A new standing land is shown at once.
    Enter("land_2");
    EXPECT_EQ(home->placeText->text(), Land("land_2")->Data()->Name);

    // The clock stands still while a pausing popup holds game time.
    OpenSettings(home);
    // Read after the popup has had its frames to pause the game. The comparison below is exact,
    // since even one counted frame would change the value.
    const float paused = engine::PlayerPrefs::GetFloat("PlayTime");
    loop.Run(120);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("PlayTime"), paused);
}

TEST_F(GameScreensTest, TheClockFormatsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Seconds are cut off, not rounded: 59.99 stays 00:59. Minutes run on past an hour and past
    // two digits, so 6000.5 s gives 100:00. Negative, NaN and infinite times all read 00:00.
    const Case cases[] = {{0, "00:00"},        {59.99f, "00:59"}, {60, "01:00"},  {3725, "62:05"},
                          {6000.5f, "100:00"}, {-3, "00:00"},     {NAN, "00:00"}, {INFINITY, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(HomeGUI::FormatPlayTime(c.seconds), c.text) << c.seconds;
}

TEST_F(GameScreensTest, TheSkinProgressRoundsHalvesToEven) {
    struct Case {
        float percent;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5
    // up to 38, the even neighbour each time. Rounding halves up would give 13 for the first.
    // Values above 1 are not clamped, and NaN reads 0%.
    const Case cases[] = {{0, "0%"},       {1.0f / 3, "33%"}, {2.0f / 3, "67%"}, {0.125f, "12%"},
                          {0.375f, "38%"}, {1, "100%"},       {1.4f, "140%"},    {NAN, "0%"}};
    for (const Case& c : cases) EXPECT_EQ(CheckpointGUI::FormatProgress(c.percent), c.text) << c.percent;
}

TEST_F(GameScreensTest, ADamagedSavedPlayTimeRestartsTheClockWithAnErrorLine) {
    engine::PlayerPrefs::SetFloat("PlayTime", NAN);
    // Created before the scene starts, since the error line is written while the home screen
    // opens.
    engine::LogCapture log;
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->playTimeText->text(), "00:00");
    // Exactly one line: the damaged value is reported once, not on each frame the clock runs.
    EXPECT_EQ(log.Count("[HomeGUI] the saved \"PlayTime\" is not a play time; the clock restarts at 0",
                        engine::LogType::Error),
              1);
    // One second of frames brings the stored value to about 1. This also shows that the NaN was
    // replaced, because NaN plus any time stays NaN and would fail the comparison.
    loop.Run(60);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("PlayTime"), 1.0f, 0.05f);
}

TEST_F(GameScreensTest, TheHomeButtonsLogAndOpenTheirScreensByName) {
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    struct Case {
        engine::Button* button;
        const char* event;
        const char* screen;
    };
    const Case cases[] = {{home->openSettingButton.get(), "click_setting_button", "SettingGUI"},
                          {home->skinShopButton.get(), "click_shop_button", "SkinShopGUI"},
                          {home->mapButton.get(), "click_map_button", "MapGUI"}};
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.event;
        // A new capture for each button, so an error line from an earlier press is not counted for
        // this one.
        engine::LogCapture log;
        c.button->Press();
        loop.Run(30);
        EXPECT_THAT(analytics->Named(c.event), ElementsAre(std::string(c.event) + "()"));
        // A screen whose template is not in the content yet fails with the controller's line.
        const std::string missing = std::string("[GuiController] Cant find ") + c.screen +
                                    ". Please check path and prefab name to instantiate this GUI.";
        EXPECT_TRUE(ScreenOpen(c.screen) || log.Count(missing, engine::LogType::Error) == 1) << c.screen;
        // The popup is closed and given half a second to go, so the next button is pressed from
        // the home screen again.
        if (ScreenOpen(c.screen)) GUIController::Ins()->Close(c.screen);
        loop.Run(30);
    }
    EXPECT_TRUE(ScreenOpen("HomeGUI"));
}

TEST_F(GameScreensTest, ACheckpointUnlocksItsLandLogsItAndReplacesTheHomeScreenUntilNext) {
    StartScene();
    // The land has to start locked, or the unlock and its event below would prove nothing.
    ASSERT_FALSE(Land("land_2")->Data()->IsUnlocked());
    CheckpointGUI* popup = ReachCheckpoint("land_2");
    ASSERT_NE(popup, nullptr);
    // The event, the unlock, the saved flag, the picture and the popup count are checked before a
    // frame has run: handing over the land does all of this at once.
    EXPECT_THAT(analytics->Named("unlock_land"), ElementsAre("unlock_land(land_id=land_2)"));
    EXPECT_TRUE(Land("land_2")->Data()->IsUnlocked());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("FEATURE_UNLOCKED_land_2"), 1);
    EXPECT_EQ(popup->landImage->sprite(), Land("land_2")->Data()->Avatar.shared());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("show_check_point_count"), 1);
    // The home screen's closing and the pause of game time are checked only after half a second of
    // frames.
    loop.Run(30);
    EXPECT_FALSE(ScreenOpen("HomeGUI"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Forgets ad calls made while the scene and the popup opened, so the list below holds just
    // what the two taps cause.
    adCalls.clear();
    popup->nextButton->Press();
    popup->nextButton->Press();  // a second tap while the interstitial step runs
    loop.Run(60);
    // One entry for two taps: the popup ignores the second while the first is still being handled.
    EXPECT_THAT(adCalls, ElementsAre("interstitial close_clear_stage_gui"));
    EXPECT_FALSE(ScreenOpen("CheckpointGUI"));
    EXPECT_TRUE(ScreenOpen("HomeGUI"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameScreensTest, EachCheckpointMovesTheNextSkinOneStepAndTheLastStepUnlocksIt) {
    StartScene();
    // The authored catalogue: the first locked skin needs three checkpoints.
    ShopData* sprinter = DataManager::Ins()->Skins()->LockedSkin();
    // These three checks pin the authored data the table below rests on: with 3 steps, the
    // progress goes 1/3, 2/3, 3/3, shown as 33%, 67% and 100%.
    ASSERT_NE(sprinter, nullptr);
    ASSERT_EQ(sprinter->ID, "skin_sprinter");
    ASSERT_EQ(sprinter->TotalUnlockProgress, 3);

    struct Step {
        const char* from;
        const char* to;
        bool complete;
    };
    // Each row starts where the row before ended, so the progress has to be kept from one popup to
    // the next.
    const Step steps[] = {{"0%", "33%", false}, {"33%", "67%", false}, {"67%", "100%", true}};
    CheckpointGUI* popup = nullptr;
    for (const Step& step : steps) {
        // The same land each time: after the first pass it is already unlocked, yet the skin still
        // moves on, so progress follows the popups and not newly unlocked lands.
        popup = ReachCheckpoint("land_2");
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->nextSkin.get(), sprinter);
        // Right after opening, the text still shows the old progress; the new value appears once
        // the fill has run.
        EXPECT_EQ(popup->skinProgressText->text(), step.from);
        loop.AdvanceRealTime(0.25f);  // the fill runs on real time, with the game paused
        EXPECT_GT(popup->skinProgressImage->fillAmount(), 0.0f);
        // Together with the 0.25 s above this makes 0.55 s of real time, enough for the fill to
        // end; the frame after it lets the final state show.
        loop.AdvanceRealTime(0.3f);
        loop.Step();
        EXPECT_EQ(popup->skinProgressText->text(), step.to);
        EXPECT_TRUE(popup->skinGroup->activeSelf());
        EXPECT_FALSE(popup->noSkinGroup->activeSelf());
        EXPECT_EQ(popup->getSkinButton->gameObject()->activeSelf(), step.complete) << step.to;
        EXPECT_EQ(popup->skinUnlockedGroup->activeSelf(), step.complete) << step.to;
        EXPECT_EQ(sprinter->IsUnlocked(), step.complete) << step.to;
        for (const auto& image : popup->skinImages) EXPECT_EQ(image->sprite(), sprinter->Avatar.shared());
        // The last popup stays open, because its button for getting the skin is pressed after the
        // loop.
        if (!step.complete) {
            popup->Next();
            loop.Run(60);
        }
    }
    // The completed skin is offered for a video: watching it owns the skin and closes the popup.
    API::Ads::AdManager::Ins()->IsCheating = true;
    // With the cheat flag set, the rewarded request is still recorded but is answered as watched,
    // so the test needs no ad network with a video.
    popup->getSkinButton->Press();
    loop.Run(60);
    // Looks for one entry among several, as the list still holds the ad calls of the earlier
    // popups.
    EXPECT_THAT(adCalls, ::testing::Contains("rewarded get_skin_skin_sprinter"));
    EXPECT_TRUE(sprinter->IsOwned());
    EXPECT_THAT(analytics->Named("own"), ElementsAre("own(id=skin_sprinter)"));
    EXPECT_FALSE(ScreenOpen("CheckpointGUI"));

    // The fourth checkpoint offers the next locked skin from 0 %.
    popup = ReachCheckpoint("land_3");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->nextSkin.get(), nullptr);
    // The first skin is no longer locked, so the search for a locked skin moves on to the next in
    // the catalogue, with its own progress from zero.
    EXPECT_EQ(popup->nextSkin->ID, "skin_ninja");
    EXPECT_EQ(popup->skinProgressText->text(), "0%");
}

TEST_F(GameScreensTest, WithNoLockedSkinLeftTheCheckpointShowsTheNoSkinGroup) {
    StartScene();
    // Unlocking is enough and owning is not needed: the popup looks for a skin that is still
    // locked.
    for (const auto& skin : DataManager::Ins()->Skins()->Datas) skin->Unlock();
    CheckpointGUI* popup = ReachCheckpoint("land_2");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->nextSkin.get(), nullptr);
    EXPECT_TRUE(popup->noSkinGroup->activeSelf());
    EXPECT_FALSE(popup->skinGroup->activeSelf());
    EXPECT_FALSE(popup->getSkinButton->gameObject()->activeSelf());
    EXPECT_TRUE(Land("land_2")->Data()->IsUnlocked()) << "the land is unlocked all the same";
}

TEST_F(GameScreensTest, TheRatingIsAskedFromTheAuthoredLevelOnAndOnlyWhenSwitchedOn) {
    StartScene();
    // The shipped remote defaults: rate from the third checkpoint popup on.
    ASSERT_NE(AppRemoteDatas::Ins(), nullptr);
    // The loop below counts to this level; with another authored value its expectations would have
    // to change too.
    ASSERT_EQ(AppRemoteDatas::Ins()->LevelToRate, 3);
    auto* rateSwitch = API::RemoteConfig::ApiRemoteData::Ins();
    ASSERT_NE(rateSwitch, nullptr);
    ASSERT_TRUE(rateSwitch->UseRate);

    // The count stays 0 for the first two openings and becomes 1 at the third, when the rating
    // screen opens as well. The land is the same throughout, so openings count, not lands.
    for (int opening = 1; opening <= 3; ++opening) {
        CheckpointGUI* popup = ReachCheckpoint("land_2");
        ASSERT_NE(popup, nullptr);
        loop.Run(30);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), opening < 3 ? 0 : 1) << opening;
        EXPECT_EQ(ScreenOpen("RateGUI"), opening == 3) << opening;
        popup->Close();
        loop.Run(30);
    }
    // Switched off remotely: the request is not even counted.
    rateSwitch->UseRate = false;
    ReachCheckpoint("land_2");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rate_count"), 1);
}

TEST_F(GameScreensTest, TheRewardPopupGrantsOnceForAWatchedVideoAndLeavesThroughAnInterstitial) {
    StartScene();
    auto* popup = GUIController::Ins()->Open<RewardGUI>();
    ASSERT_NE(popup, nullptr);
    // Both counters are captured by reference in the popup's callbacks, so they have to live until
    // the last use of the popup below.
    int granted = 0;
    int closed = 0;
    auto avatar = engine::Resources::Load<engine::Sprite>("Sprites/Rate/Star Active");
    // The id given here comes back in the names of the ad requests: popup_get_ plus the id for the
    // video, close_get_ plus the id for leaving without it.
    popup->SetUp("booster_jetpack", "Jetpack", "Fly for a while", 0, avatar, false, false,
                 [&] { ++granted; });
    popup->OnClose([&] { ++closed; });
    loop.Run(30);
    EXPECT_EQ(popup->nameText->text(), "Jetpack");
    EXPECT_EQ(popup->descText->text(), "Fly for a while");
    EXPECT_EQ(popup->avatarImage->sprite(), avatar);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // No video on this network: the popup stays and nothing is granted.
    adCalls.clear();
    // The request is made and refused. The popup must then keep its reward, because the second
    // press below still has to grant it.
    popup->watchButton->Press();
    loop.Run(10);
    EXPECT_THAT(adCalls, ElementsAre("rewarded popup_get_booster_jetpack"));
    EXPECT_TRUE(ScreenOpen("RewardGUI"));
    EXPECT_EQ(granted, 0);

    API::Ads::AdManager::Ins()->IsCheating = true;
    popup->watchButton->Press();
    loop.Run(30);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // The closed popup object still exists, so the reward can be asked for directly; the count has
    // to stay at 1.
    popup->GetReward();  // the reward was cleared when it was given
    EXPECT_EQ(granted, 1);

    // Closing without a video asks once for the interstitial, then closes.
    API::Ads::AdManager::Ins()->IsCheating = false;
    // Opening again brings back the same popup object, which is why the pointer from the first
    // opening is used to set it up with a new reward.
    GUIController::Ins()->Open<RewardGUI>();
    popup->SetUp("booster_jetpack", "Jetpack", "", 0, nullptr, false, false, [&] { ++granted; });
    loop.Run(30);
    adCalls.clear();
    popup->closeButton->Press();
    // The second press comes before a frame has run, and still only one interstitial is asked for.
    popup->closeButton->Press();
    loop.Run(30);
    EXPECT_THAT(adCalls, ElementsAre("interstitial close_get_booster_jetpack"));
    EXPECT_FALSE(ScreenOpen("RewardGUI"));
    EXPECT_EQ(granted, 1);
}

TEST_F(GameScreensTest, TheSettingsSlidersMoveTheCameraAndSurviveARestart) {
    testsupport::TempFolder save;
    // The store is bound to a folder before the scene starts, so the settings changed below are
    // written where the second start can read them.
    ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->fieldOfView(), 60.0f, 0.01f) << "the middle setting on a fresh save";

    SettingGUI* settings = OpenSettings(home);
    ASSERT_NE(settings, nullptr);
    auto* sliders = settings->GetComponentInChildren<Settings>();
    ASSERT_NE(sliders, nullptr);
    EXPECT_FLOAT_EQ(sliders->fovSetting->value(), 0.5f);
    sliders->fovSetting->SetValue(1.0f);
    sliders->sensitiveSetting->SetValue(0.2f);
    // One frame lets the new slider value reach the camera before its angle is read.
    loop.Step();
    // The authored rig: 60 degrees at the middle, 15 either side.
    EXPECT_NEAR(camera->fieldOfView(), 75.0f, 0.01f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("fov_setting"), 1.0f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("sensitive_setting"), 0.2f);
    auto* look = engine::Object::FindObjectOfType<PlayerFollowPoint>();
    ASSERT_NE(look, nullptr);
    // Remembered from the running game instead of worked out here, so the check after the restart
    // holds whatever the authored speed range is.
    const float lookSpeed = look->Sensitivity();

    // A restart: the store is closed and reopened from its folder, the scene built afresh.
    loop.Reset();
    ClearEvents();
    // Closed first, then emptied: the values in memory are gone while the folder keeps its data,
    // so what the second start reads can come only from the folder.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::DeleteAll();
    ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
    // The first scene is gone, so the screen, camera, follow point and sliders are all fetched
    // again; the old pointers must not be used after this.
    home = StartScene();
    ASSERT_NE(home, nullptr);
    camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->fieldOfView(), 75.0f, 0.01f);
    look = engine::Object::FindObjectOfType<PlayerFollowPoint>();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->Sensitivity(), lookSpeed);
    settings = OpenSettings(home);
    sliders = settings->GetComponentInChildren<Settings>();
    ASSERT_NE(sliders, nullptr);
    EXPECT_FLOAT_EQ(sliders->fovSetting->value(), 1.0f);
    EXPECT_FLOAT_EQ(sliders->sensitiveSetting->value(), 0.2f);
    // The temporary folder is local to this test and is destroyed before TearDown runs, so the
    // scene and the store have to let go of it here.
    loop.Reset();
    engine::PlayerPrefs::Close();
}

TEST_F(GameScreensTest, TheAudioAndVibrationControlsReachTheMixerAndTheStore) {
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    SettingGUI* settings = OpenSettings(home);
    ASSERT_NE(settings, nullptr);
    engine::GameObject* rows = settings->transform()->Find("Panel/Rows")->gameObject();
    auto* musicToggle = Find<AudioToggle>(rows, "Music/Toggle");
    auto* sfxSlider = Find<AudioSettingSlider>(rows, "Sound/Volume");
    auto* vibrate = Find<KilnExtension::GUI::VibrateToggler>(rows, "Vibration/Toggle");
    // Checked together before use, since Find returns null for a missing path or component.
    ASSERT_TRUE(musicToggle && sfxSlider && vibrate);
    EXPECT_EQ(musicToggle->mixerType, AudioMixerGroupType::BgMusic);
    EXPECT_EQ(sfxSlider->mixerType, AudioMixerGroupType::SFX);
    EXPECT_TRUE(musicToggle->toggle->isActive) << "a fresh save has every group on";
    auto* musicLabel = Find<engine::Text>(rows, "Music/Toggle/Label");
    EXPECT_EQ(musicLabel->text(), "ON");

    // Music off: switched off and silent in the store and in the mixer.
    musicToggle->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(KilnAudioSettings::IsOn(AudioMixerGroupType::BgMusic));
    // The default of -1 tells a saved 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("audio_volumn_BgMusic", -1), 0.0f);
    // A volume of 0 has no finite level in decibels, so silence is tested against a bound instead
    // of an exact number.
    EXPECT_LT(MixerDb("BgMusicVolume"), -100.0f);
    EXPECT_EQ(musicLabel->text(), "OFF");
    // Music on: full volume again.
    musicToggle->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(KilnAudioSettings::IsOn(AudioMixerGroupType::BgMusic));
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("audio_volumn_BgMusic", -1), 1.0f);
    EXPECT_NEAR(MixerDb("BgMusicVolume"), 0.0f, 0.01f);

    // The sound slider writes the volume through the same settings.
    sfxSlider->slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("audio_volumn_SFX"), 0.25f);
    // Volume becomes decibels as 20 times the base-10 logarithm: 0.25 gives about -12.04 dB, and
    // the full volume of 1 above gives 0 dB.
    EXPECT_NEAR(MixerDb("SfxVolume"), 20.0f * std::log10(0.25f), 0.01f);

    vibrate->GetComponent<engine::Button>()->Press();
    EXPECT_FALSE(KilnExtension::PlayerDatas::CanVibrate());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("can_vibrate", -1), 0);

    // Reopened, each control shows what was saved.
    settings->Close();
    loop.Run(30);
    OpenSettings(home);
    EXPECT_TRUE(musicToggle->toggle->isActive);
    EXPECT_FALSE(vibrate->toggle->isActive);
    EXPECT_FLOAT_EQ(sfxSlider->slider->value(), 0.25f);
}

TEST_F(GameScreensTest, TheGameSceneCarriesItsHeightReadoutFollowersCurtainAndWatcher) {
    HomeGUI* home = StartScene();
    ASSERT_NE(home, nullptr);
    auto* height = engine::Object::FindObjectOfType<HeightFromGround>();
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->heightText->text(),
              HeightFromGround::Format(GameManager::Ins()->Player->transform()->position().y));
    auto* followers = KilnExtension::TransformFollowerManager::Ins();
    ASSERT_NE(followers, nullptr);
    EXPECT_TRUE(followers->worldFollowerParent);

    // The curtain runs on real time, so it plays while the game is paused.
    auto* curtain = KilnExtension::GUI::TransitionGUI::Ins();
    ASSERT_NE(curtain, nullptr);
    EXPECT_FALSE(curtain->curtain->gameObject()->activeSelf());
    // Game time stands still from here, so only the real time passed in below can move the
    // curtain.
    engine::Time::SetTimeScale(0);
    std::vector<std::string> calls;
    // The three callbacks mark the ends of the phases: closed after timeOpen, opening after a
    // further timeWait, finished after a further timeClose.
    curtain->ShowTransition([&] { calls.push_back("closed"); }, [&] { calls.push_back("opening"); },
                            [&] { calls.push_back("finished"); });
    EXPECT_TRUE(curtain->IsShowing());
    EXPECT_TRUE(curtain->curtain->gameObject()->activeSelf());
    // The extra 0.01 s steps just past the end of the phase, so one callback has come and the next
    // has not.
    loop.AdvanceRealTime(curtain->timeOpen + 0.01f);
    EXPECT_THAT(calls, ElementsAre("closed"));
    EXPECT_TRUE(curtain->curtain->raycastTarget()) << "the closed curtain blocks input";
    loop.AdvanceRealTime(curtain->timeWait + 0.01f);
    EXPECT_THAT(calls, ElementsAre("closed", "opening"));
    loop.AdvanceRealTime(curtain->timeClose + 0.01f);
    EXPECT_THAT(calls, ElementsAre("closed", "opening", "finished"));
    EXPECT_FALSE(curtain->IsShowing());
    EXPECT_FALSE(curtain->curtain->gameObject()->activeSelf());

    // A transition asked for while one runs stops the first: only the second's callbacks come.
    calls.clear();
    curtain->ShowTransition([&] { calls.push_back("first closed"); }, {},
                            [&] { calls.push_back("first finished"); });
    // Half way through closing, so the first transition has not yet called anything when the
    // second replaces it.
    loop.AdvanceRealTime(curtain->timeOpen / 2);
    // Two of the callbacks are empty here, and the transition has to run through without them.
    curtain->ShowTransition({}, {}, [&] { calls.push_back("second finished"); });
    // One second of real time in ten slices, long enough for the whole second transition and for
    // any leftover callback of the first to show up.
    for (int i = 0; i < 10; ++i) loop.AdvanceRealTime(0.1f);
    EXPECT_THAT(calls, ElementsAre("second finished"));
    EXPECT_FALSE(curtain->IsShowing());
    engine::Time::SetTimeScale(1);

    auto* watcher = engine::Object::FindObjectOfType<KilnExtension::GUI::NoInternetGUI>();
    ASSERT_NE(watcher, nullptr);
    // 480 frames, 8 s, give the watcher time to probe and to show its panel if the probe failed.
    loop.Run(60 * 8);
    EXPECT_FALSE(watcher->popup->activeSelf()) << "the local probe answers";
}

TEST_F(GameScreensTest, TheWatcherShowsItsPanelWhenTheProbeAddressRefusesConnections) {
    ::setenv(kProbeEnv, "http://127.0.0.1:1/", 1);
    // The address is replaced before the scene starts, so the watcher never sees the local file
    // that SetUp chose. Port 1 on the loopback address normally has no listener, and the
    // connection is refused without leaving the machine.
    StartScene();
    auto* watcher = engine::Object::FindObjectOfType<KilnExtension::GUI::NoInternetGUI>();
    ASSERT_NE(watcher, nullptr);
    // Waits up to 600 frames, 10 s, and stops as soon as the panel shows, so the test does not
    // depend on when the watcher probes.
    ASSERT_TRUE(loop.RunUntil([&] { return watcher->popup->activeSelf(); }, 60 * 10));
}

}  // namespace
}  // namespace islandtest

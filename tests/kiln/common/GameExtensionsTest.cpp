// The start hook, the first session of the day, the rating prompt and the store page.
#include "kiln/common/GameExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "kiln/datas/PlayerDatas.h"
#include "tests/kiln/datas/PrefsFixture.h"

namespace KilnExtension {
namespace {

// Drives the static GameExtensions functions against a preference store and a settable clock, and
// reads the results back through PlayerDatas. A simulated launch rereads the store, sets the local
// time and runs the day check, so a test can play several days in a row. The rating popup is
// replaced by a counter and the URL opener by a recorder, which keeps both effects observable
// without a GUI or a browser. Since these hooks and flags are static, they are set before each
// test and the popup hook is cleared after it.
class GameExtensionsTest : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        GameExtensions::IsFirstSessionInDay = false;
        GameExtensions::OpenRatePopup = [this] { ++popups; };
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to go before the fixture does; a later call
        // would otherwise reach a dead object.
        GameExtensions::OpenRatePopup = nullptr;
        engine::Screen::ResetToDefaults();
        PrefsFixture::TearDown();
    }
    // A launch at a local time: a fresh process reads the store and runs the check once.
    void LaunchAt(const DateTime& localNow) {
        Relaunch();
        // The clock must be set before the check runs, since the check compares this time with the
        // stored login and then saves it.
        DateTime::SetTestNow(localNow);
        // The flag is static, so a true from an earlier launch could otherwise pass for this
        // launch's answer.
        GameExtensions::IsFirstSessionInDay = false;
        GameExtensions::CheckFirstSession();
    }

    engine::Loop loop;
    int popups = 0;
};

// The launches share one store and build on each other, so the row order matters. From 23:59 on 9
// March to 00:01 on 10 March only two minutes pass, yet the count goes from 1 to 2; from 10 to 14
// March it rises by one, to 3.
TEST_F(GameExtensionsTest, LoginDaysCountCalendarDays) {
    const struct {
        DateTime now;
        bool firstInDay;
        int dayLogin;
    } launches[] = {
        {DateTime(2024, 3, 9, 23, 50, 0, DateTimeKind::Local), true, 1},   // empty store
        {DateTime(2024, 3, 9, 23, 59, 0, DateTimeKind::Local), false, 1},  // same day
        {DateTime(2024, 3, 10, 0, 1, 0, DateTimeKind::Local), true, 2},    // just past midnight
        {DateTime(2024, 3, 10, 18, 0, 0, DateTimeKind::Local), false, 2},
        {DateTime(2024, 3, 14, 9, 0, 0, DateTimeKind::Local), true, 3},   // days skipped count once
        {DateTime(2024, 3, 13, 9, 0, 0, DateTimeKind::Local), false, 3},  // clock set back
    };
    for (const auto& l : launches) {
        LaunchAt(l.now);
        EXPECT_EQ(GameExtensions::IsFirstSessionInDay, l.firstInDay) << l.now.ToString();
        EXPECT_EQ(PlayerDatas::DayLogin(), l.dayLogin) << l.now.ToString();
        // The stored time follows the clock even backwards: after the last row it holds 13 March,
        // although 14 March had been saved before.
        EXPECT_EQ(PlayerDatas::LastTimeLogin().Ticks(), l.now.Ticks()) << "rewritten at every launch";
    }
}

TEST_F(GameExtensionsTest, LoginDayFollowsTheZoneOfTheDevice) {
    // Saved at 22:00 in UTC+0; read after flying to UTC+3 at 01:30 local (22:30 UTC): a new
    // calendar day for the player, though not in the zone where it was saved.
    LaunchAt(DateTime(2024, 5, 1, 22, 0, 0, DateTimeKind::Local));
    // Only the offset changes between the launches. The saved 22:00 UTC now reads as 01:00 on 2
    // May, and the new launch is at 01:30 on 2 May, so the dates match and the count stays at 1.
    DateTime::SetTestLocalOffset(3 * 3600);
    LaunchAt(DateTime(2024, 5, 2, 1, 30, 0, DateTimeKind::Local));
    EXPECT_FALSE(GameExtensions::IsFirstSessionInDay)
        << "the last login reads as 2024-05-02 01:00 local, the same day";
    EXPECT_EQ(PlayerDatas::DayLogin(), 1);
}

TEST_F(GameExtensionsTest, RatingIsOfferedAtTheFirstAndFifthChanceOnly) {
    std::vector<int> opensAt;
    for (int i = 1; i <= 8; ++i) {
        const int before = popups;
        GameExtensions::RateApp();
        EXPECT_EQ(PlayerDatas::RateCount(), i);
        // CanRate is read after RateApp has raised the count, so it answers for count i: true at 1
        // and 5, false at the other values up to 8.
        EXPECT_EQ(GameExtensions::CanRate(), i == 1 || i == 5) << i;
        // Comparing with the earlier total ties each popup to the call that opened it, which a
        // final total of 2 would not show.
        if (popups > before) opensAt.push_back(i);
    }
    EXPECT_EQ(opensAt, (std::vector<int>{1, 5}));
}

TEST_F(GameExtensionsTest, NoRatingPopupOnceRated) {
    PlayerDatas::SetIsRatedApp(true);
    for (int i = 0; i < 6; ++i) GameExtensions::RateApp();
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(PlayerDatas::RateCount(), 6);

    GameExtensions::OpenRatePopup = nullptr;  // no GUI module: still counts
    PlayerDatas::SetIsRatedApp(false);
    // Back to zero so that the next call is the first chance again, the one where the popup would
    // be due and the null hook matters.
    PlayerDatas::SetRateCount(0);
    GameExtensions::RateApp();
    EXPECT_EQ(PlayerDatas::RateCount(), 1);
}

TEST_F(GameExtensionsTest, StorePageMarksTheAppRated) {
    std::vector<std::string> opened;
    engine::Application::SetOpenURLHandler([&](const std::string& url) { opened.push_back(url); });
    engine::Application::SetIdentifier("com.kiln.skyhop");
    GameExtensions::OpenGoogleStore();
    // The handler refers to the local vector, so it is removed before that vector goes out of
    // scope.
    engine::Application::SetOpenURLHandler(nullptr);
    EXPECT_TRUE(PlayerDatas::IsRatedApp());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], GameExtensions::StoreAddress + "details?id=com.kiln.skyhop");
    // The full literal also pins the value of StoreAddress, which the comparison above would
    // accept whatever it was.
    EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=com.kiln.skyhop");
}

TEST_F(GameExtensionsTest, ProductNameSimplified) {
    engine::Application::SetProductName("Sky Hop  Parkour 3D");
    // Spaces are replaced one for one: the double space becomes two underscores and is not
    // collapsed.
    EXPECT_EQ(GameExtensions::ProductNameSimplified(), "sky_hop__parkour_3d");
}

TEST_F(GameExtensionsTest, StartHookLogsRaisesFrameRateKeepsScreenAwakeAndCountsTheDay) {
    // The 90 here is the refresh rate that the start hook is expected to copy into the target
    // frame rate below.
    engine::Screen::SetCurrentResolution({2400, 1080, 90});
    DateTime::SetTestNow(DateTime(2024, 6, 1, 12, 0, 0, DateTimeKind::Local));
    engine::LogCapture log;
    // One call has to do everything, including the day check, so CheckFirstSession is not called
    // here. No login is stored yet, which makes this the first session and day 1.
    GameExtensions::OnGameStart();
    EXPECT_EQ(log.Count("<color=#00FF00>KilnExtension init game</color>", engine::LogType::Log), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 90);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_TRUE(GameExtensions::IsFirstSessionInDay);
    EXPECT_EQ(PlayerDatas::DayLogin(), 1);
}

}  // namespace
}  // namespace KilnExtension

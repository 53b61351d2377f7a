// The rate popup from the authored template: when the rate requests offer it, what a star choice
// lights, reports and opens, and what a close without a choice leaves behind.
#include "kiln/gui/RateGUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUiTypes.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/datas/PlayerDatas.h"
#include "kiln/gui/GUIController.h"
#include "kiln/gui/RateStar.h"
#include "kiln/gui/RegisterKilnGuiTypes.h"
#include "kiln/gui/RegisterKilnRateTypes.h"
#include "tests/kiln/datas/PrefsFixture.h"

namespace KilnExtension::GUI {
namespace {

// Plays the rate popup from the real content folder: a request goes through GameExtensions, the
// popup is found again through the GUI controller, and stars or the close button are pressed
// directly on its components. Reported ratings and opened addresses are collected in two vectors,
// while the saved request count and rated flag are read from PlayerDatas. Animations and the
// closing delay pass only when a test advances real time, so the state inside the delay can be
// examined before it ends.
class RateGUITest : public PrefsFixture {
protected:
    // 1/32 is exact in binary, so adding frames up brings no rounding: 0.25 s is exactly 8 frames.
    static constexpr float kFrame = 1.0f / 32.0f;

    void SetUp() override {
        PrefsFixture::SetUp();
        engine::RegisterAssetTypes();
        engine::RegisterUiTypes();
        RegisterKilnCommonTypes();
        RegisterKilnGuiTypes();
        RegisterKilnRateTypes();
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        // The count is static and shared by all popups, so a value left by an earlier test would
        // spoil the checks for 0.
        BasePopupGUI::OpeningCount = 0;
        engine::Application::SetIdentifier("com.kiln.skyhop");
        engine::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        RateGUI::OnRate.Clear();
        RateGUI::OnRate += [this](int stars) { rates.push_back(stars); };
    }
    void TearDown() override {
        // OnRate is static and its listener captures this fixture, so it has to go before the
        // fixture does.
        RateGUI::OnRate.Clear();
        loop.Reset();
        engine::Resources::ClearCache();
        PrefsFixture::TearDown();
    }

    // Rounds up to whole frames: 0.4 s becomes 13 frames, or 0.40625 s.
    void RunRealTime(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) loop.AdvanceRealTime(kFrame);
    }
    // The live popup, or null before the first request made it.
    RateGUI* Popup() { return dynamic_cast<RateGUI*>(GUIController::Ins()->GetGUI("RateGUI")); }
    // A closed popup may still exist, so its active flag decides and not just the pointer.
    bool IsOpen() {
        RateGUI* popup = Popup();
        return popup && popup->gameObject()->activeSelf();
    }
    // A rate request, then time for the open animation and the stars' first frame.
    bool Request() {
        GameExtensions::RateApp();
        RunRealTime(1);
        return IsOpen();
    }
    // Star numbers start at 1 and the vector at 0; at() throws for a number outside the template's
    // stars.
    void PressStar(int number) { Popup()->stars.at(number - 1)->getButton->Press(); }
    void PressClose() { Popup()->closeButton->Press(); }
    // The stars showing the lit picture, as a string of 1 (lit) and 0.
    std::string Lit() {
        std::string s;
        // Compares sprite pointers, which tells lit from unlit only while the two sprites differ;
        // the first test checks that they do.
        for (const auto& star : Popup()->stars)
            s += star->starImage->sprite() == Popup()->activeSprite ? '1' : '0';
        return s;
    }

    engine::Loop loop;
    std::vector<std::string> opened;
    std::vector<int> rates;
};

TEST_F(RateGUITest, TemplateNumbersItsStarsInOrderAndShowsThemUnlit) {
    ASSERT_TRUE(Request());
    RateGUI* popup = Popup();
    ASSERT_EQ(popup->stars.size(), 5u);
    ASSERT_TRUE(popup->activeSprite && popup->deactiveSprite);
    EXPECT_NE(popup->activeSprite, popup->deactiveSprite);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(popup->stars[i]->star, i + 1);
        ASSERT_TRUE(popup->stars[i]->getButton) << "fetched from its own object at Start";
    }
    EXPECT_EQ(Lit(), "00000");
    EXPECT_EQ(popup->timeDelayClose, 0.5f);
    EXPECT_EQ(popup->minStar, 4);
    EXPECT_FALSE(popup->rated);
}

TEST_F(RateGUITest, PopupIsOfferedOnTheFirstAndFifthRequestAndNeverOnceRated) {
    // The first: closed without a rating, which keeps the fifth request's offer.
    EXPECT_TRUE(Request());
    PressClose();
    // Closing without a choice is reported as 0 stars.
    EXPECT_EQ(rates, std::vector<int>{0});
    RunRealTime(1);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(PlayerDatas::IsRatedApp());
    EXPECT_EQ(BasePopupGUI::OpeningCount, 0);

    for (int request = 2; request <= 4; ++request) EXPECT_FALSE(Request()) << request;
    EXPECT_TRUE(Request()) << "the fifth";
    PressStar(5);
    RunRealTime(1);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(PlayerDatas::IsRatedApp());

    for (int request = 6; request <= 8; ++request) EXPECT_FALSE(Request()) << request;
    // Requests go on being counted after the rating, although they show nothing.
    EXPECT_EQ(PlayerDatas::RateCount(), 8);
    // Once rated, even a count that would offer it again shows nothing.
    PlayerDatas::SetRateCount(0);
    // With the count back at 0 this would be a first request, which is normally offered, so only
    // the rated flag can hold it back.
    EXPECT_FALSE(Request());
    EXPECT_EQ(rates, (std::vector<int>{0, 5}));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RateGUITest, StarChoiceLightsReportsAtOnceAndOpensTheStoreFromMinStarAfterTheDelay) {
    const struct {
        int star;
        const char* lit;
        bool store;
    } cases[] = {{1, "10000", false}, {3, "11100", false}, {4, "11110", true}, {5, "11111", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.star);
        // Undoes what the previous round saved; otherwise this request would not count as the
        // first, or the rated flag would suppress the popup.
        PlayerDatas::SetRateCount(0);
        PlayerDatas::SetIsRatedApp(false);
        opened.clear();
        rates.clear();
        ASSERT_TRUE(Request());
        EXPECT_EQ(Lit(), "00000") << "a reopened popup shows no earlier choice";

        PressStar(c.star);
        EXPECT_EQ(Lit(), c.lit);
        EXPECT_EQ(rates, std::vector<int>{c.star}) << "reported before the delay";
        EXPECT_TRUE(Popup()->rated);
        // Stays inside the 0.5 s delay: 13 frames make 0.40625 s.
        RunRealTime(0.4f);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(IsOpen());

        RunRealTime(1);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(BasePopupGUI::OpeningCount, 0);
        // Only a choice that opens the store marks the app as rated; 1 or 3 stars leave the flag
        // unset.
        EXPECT_EQ(PlayerDatas::IsRatedApp(), c.store);
        if (c.store) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], GameExtensions::StoreAddress + "details?id=com.kiln.skyhop");
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(RateGUITest, TapsDuringTheDelayAreIgnored) {
    ASSERT_TRUE(Request());
    PressStar(2);
    RunRealTime(0.25f);
    PressStar(5);
    PressClose();
    EXPECT_EQ(Lit(), "11000");
    // The later 5 would have opened the store and the close would have reported 0; neither leaves
    // a trace.
    EXPECT_EQ(rates, std::vector<int>{2});
    RunRealTime(1);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(PlayerDatas::IsRatedApp());
    EXPECT_EQ(BasePopupGUI::OpeningCount, 0) << "closed exactly once";
}

TEST_F(RateGUITest, PopupClosedByOthersDuringTheDelayIsNotClosedTwice) {
    ASSERT_TRUE(Request());
    PressStar(4);
    // Closes the popup from outside while the choice is still waiting out its delay.
    GUIController::Ins()->Close("RateGUI");
    RunRealTime(1);
    EXPECT_FALSE(IsOpen());
    // A second close would take the count down to -1.
    EXPECT_EQ(BasePopupGUI::OpeningCount, 0);
    EXPECT_EQ(opened.size(), 1u) << "the choice still reaches the store";
}

}  // namespace
}  // namespace KilnExtension::GUI

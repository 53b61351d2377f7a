// The screen service: one live instance per screen made from "GUI/" + class name, open and close
// with their animations on real time, callbacks, the popup count and the counted pause.
#include "kiln/gui/GUIController.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICameraProjector.h"
#include "engine/ui/RectTransform.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/common/KilnEManager.h"
#include "kiln/gui/BaseGUIExtension.h"
#include "kiln/gui/GUIAnim.h"
#include "tests/kiln/gui/GuiTestScreens.h"

namespace guitest {
namespace {

using KilnExtension::KilnEManager;
using KilnExtension::GUI::BaseGUIExtension;
using KilnExtension::GUI::BasePopupGUI;
using KilnExtension::GUI::GUIController;

// Drives the screen controller through opens and closes and checks what the screens report. The
// test screens write to a journal when an open or close has ended; a test advances frames with
// RunRealTime, then compares the journal, the widget values and the shared counters. Popup count,
// pause count and time scale outlive a single screen, so the order of calls within a test matters.
// StubCamera passes points through unchanged, which is enough for checking which camera a canvas
// received.
class StubCamera : public engine::Behaviour, public engine::ICameraProjector {
public:
    engine::Vector3 WorldToScreenPoint(const engine::Vector3& p) const override { return p; }
    engine::Vector3 ScreenToWorldPoint(const engine::Vector3& s) const override { return s; }
};

TEST_F(GuiTest, ScreenIsMadeOnceUnderThePersistentControllerAndReusedOnReopen) {
    engine::LogCapture log;
    GUIController* gui = GUIController::Ins();
    gui->showLog = true;
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<StubCamera>();
    gui->mainCamera = camera;

    TestHomeGUI* first = gui->Open<TestHomeGUI>();
    ASSERT_NE(first, nullptr);
    // One second is longer than the 0.75 s open, so the first open has reported before the second
    // begins; an interrupted open would leave one entry fewer.
    RunRealTime(1);
    TestHomeGUI* second = gui->Open<TestHomeGUI>();
    EXPECT_EQ(second, first);
    EXPECT_EQ(gui->GetGUI<TestHomeGUI>(), first);
    EXPECT_EQ(gui->GetGUI("TestHomeGUI"), first);
    EXPECT_EQ(log.Count("[GuiController] Instantiated GUI: TestHomeGUI", engine::LogType::Log), 1);

    EXPECT_EQ(gui->gameObject()->name(), "[Kiln Extension] GUIController");
    EXPECT_EQ(gui->transform()->childCount(), 1);
    EXPECT_EQ(first->transform()->parent(), gui->transform());
    EXPECT_EQ(first->gameObject()->name(), "TestHomeGUI");
    EXPECT_EQ(first->GuiName(), "TestHomeGUI");
    EXPECT_EQ(first->MainCanvas()->worldCamera(), camera);
    // The second open replays the animation from the hidden look on the same instance.
    EXPECT_EQ(first->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
    RunRealTime(1);
    EXPECT_EQ(Journal(), "TestHomeGUI:Opened TestHomeGUI:Opened");
}

TEST_F(GuiTest, OpenEndsWithTheSlowestWaitedAnimationOnRealTime) {
    // With game time stopped, an animation driven by scaled time would stay at its start; reaching
    // the end shows that screens run on unscaled time.
    engine::Time::SetTimeScale(0);
    TestHomeGUI* home = GUIController::Ins()->Open<TestHomeGUI>();
    ASSERT_NE(home, nullptr);
    auto* anim = home->anim();
    ASSERT_NE(anim, nullptr);
    // The self-driven part and the inactive one take no part.
    EXPECT_EQ(anim->anims().size(), 3u);

    auto* group = home->GetComponent<engine::CanvasGroup>();
    auto* panel = dynamic_cast<engine::RectTransform*>(home->transform()->Find("Panel"));
    engine::Transform* badge = home->transform()->Find("Badge");
    // No frame has run yet: Open itself puts the parts into their hidden look, so the finished
    // screen does not show before the animation.
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, -600));
    EXPECT_EQ(badge->localScale(), engine::Vector3::zero());

    RunRealTime(0.375f);  // the fade is half way; the move has waited its 0.25 s and begun
    EXPECT_NEAR(group->alpha(), 0.75f, 0.07f);
    EXPECT_GT(panel->anchoredPosition().y, -600.0f);
    // The move is 0.125 s into its 0.5 s, so it has left -600 but not yet covered half the way.
    EXPECT_LT(panel->anchoredPosition().y, -300.0f);
    EXPECT_EQ(Journal(), "");

    RunRealTime(1);
    // delayPlay 0.25 + TimeDo 0.5 of the move; the badge's 2 s scale is not waited for.
    EXPECT_NEAR(TimeOf("TestHomeGUI:Opened"), 0.75f, 2 * kFrame);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(panel->anchoredPosition(), engine::Vector2(0, 0));
    EXPECT_LT(badge->localScale().x, 1.0f);
    EXPECT_EQ(engine::Time::time(), 0.0f);

    // This takes the total to 2.875 s, past the badge's 2 s, and the journal shows that its late
    // end does not report a second open.
    RunRealTime(1.5f);
    EXPECT_EQ(badge->localScale(), engine::Vector3::one());
    EXPECT_EQ(Journal(), "TestHomeGUI:Opened");
}

TEST_F(GuiTest, ClosingDuringTheOpenNeverReportsTheOpen) {
    GUIController* gui = GUIController::Ins();
    TestHomeGUI* home = gui->Open<TestHomeGUI>();
    RunRealTime(0.5f);
    gui->Close<TestHomeGUI>();
    EXPECT_TRUE(home->gameObject()->activeSelf()) << "closing runs its animation first";
    // The open would have reported at 0.75 s; running far past that shows it was cancelled and not
    // just late.
    RunRealTime(3);
    EXPECT_EQ(Journal(), "TestHomeGUI:Closed");
    // The interrupting close still takes its full 0.75 s, counted from the Close call at 0.5 s, so
    // it ends near 1.25 s.
    EXPECT_NEAR(TimeOf("TestHomeGUI:Closed"), 0.5f + 0.75f, 2 * kFrame);
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_EQ(home->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
    EXPECT_TRUE(home->GetComponent<engine::CanvasGroup>()->interactable());
}

TEST_F(GuiTest, CloseOfANeverOpenedScreenMakesItAndPlaysTheCloseFromTheVisibleLook) {
    TestHomeGUI* home = GUIController::Ins()->Close<TestHomeGUI>();
    ASSERT_NE(home, nullptr);
    // Close first puts the new screen into its visible look; starting hidden, there would be
    // nothing to fade out.
    EXPECT_EQ(home->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    RunRealTime(1);
    EXPECT_EQ(Journal(), "TestHomeGUI:Closed");
    EXPECT_FALSE(home->gameObject()->activeSelf());
}

TEST_F(GuiTest, CloseCallbackIsTheLatestOneAndRunsOnceAtTheStartOfClose) {
    GUIController* gui = GUIController::Ins();
    TestHomeGUI* home = gui->Open<TestHomeGUI>();
    std::string calls;
    home->OnClose([&] { calls += "first "; });
    // The second registration replaces the first. The check inside shows that the callback runs
    // before the object is deactivated.
    home->OnClose([&] {
        calls += "second ";
        EXPECT_TRUE(home->gameObject()->activeSelf());
    });
    gui->Close<TestHomeGUI>();
    EXPECT_EQ(calls, "second ");
    RunRealTime(1);
    // Nothing is registered after the reopen, so an unchanged string means the callback was
    // dropped once it had run.
    gui->Open<TestHomeGUI>();
    gui->Close<TestHomeGUI>();
    EXPECT_EQ(calls, "second ");
}

TEST_F(GuiTest, SkippedOpenShowsTheVisibleLookAtOnceAndReportsWithinOpen) {
    TestSkipGUI* screen = GUIController::Ins()->Open<TestSkipGUI>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Journal(), "TestSkipGUI:Opened");
    EXPECT_EQ(screen->GetComponent<engine::CanvasGroup>()->alpha(), 1.0f);
    EXPECT_EQ(screen->transform()->Find("Badge")->localScale(), engine::Vector3::one());
    // The close is not skipped: it animates and then reports.
    screen->Close();
    EXPECT_EQ(Journal(), "TestSkipGUI:Opened");
    RunRealTime(6);
    EXPECT_EQ(Journal(), "TestSkipGUI:Opened TestSkipGUI:Closed");
}

TEST_F(GuiTest, SkippedCloseStopsARunningOpen) {
    GUIController* gui = GUIController::Ins();
    TestHomeGUI* home = gui->Open<TestHomeGUI>();
    home->anim()->skipCloseAnim = true;
    RunRealTime(0.25f);
    home->Close();
    // Reported with no frame in between; a skip must also stop the open, or its end would write an
    // entry during the 3 s that follow.
    EXPECT_EQ(Journal(), "TestHomeGUI:Closed");
    RunRealTime(3);
    EXPECT_EQ(Journal(), "TestHomeGUI:Closed") << "the interrupted open never reports";
    EXPECT_EQ(home->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
}

TEST_F(GuiTest, MissingTemplateLogsItsErrorAndDoesNothing) {
    engine::LogCapture log;
    GUIController* gui = GUIController::Ins();
    EXPECT_EQ(gui->Open<MissingGUI>(), nullptr);
    // Close makes a screen that does not exist yet, so it needs the template too and logs the same
    // error again.
    EXPECT_EQ(gui->Close<MissingGUI>(), nullptr);
    gui->Open("NoSuchGUI");
    const std::string missing =
        "[GuiController] Cant find MissingGUI. Please check path and prefab name to instantiate this GUI.";
    EXPECT_EQ(log.Texts(engine::LogType::Error),
              (std::vector<std::string>{missing, missing,
                                        "[GuiController] Cant find NoSuchGUI. Please check path and prefab "
                                        "name to instantiate this GUI."}));
    EXPECT_EQ(gui->transform()->childCount(), 0);
    EXPECT_EQ(log.Count("Instantiated GUI"), 0) << "informational lines are off by default";
    // A template whose root is another screen class counts as missing too.
    EXPECT_EQ(gui->GetGUI<TestPauseGUI>("TestHomeGUI"), nullptr);
    EXPECT_EQ(gui->transform()->childCount(), 0);
}

TEST_F(GuiTest, ScreenWithoutAnimationOpensAndClosesAtOnce) {
    engine::LogCapture log;
    TestNoAnimGUI* screen = GUIController::Ins()->Open<TestNoAnimGUI>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(log.Count("TestNoAnimGUI has no GUIAnim", engine::LogType::Error), 1);
    screen->Close();
    // Both reports come with no frame run: with nothing to play, open and close finish inside the
    // calls. The missing animation is logged as an error but does not stop the screen.
    EXPECT_EQ(Journal(), "TestNoAnimGUI:Opened TestNoAnimGUI:Closed");
}

TEST_F(GuiTest, PopupsCountEveryOpenAndEveryEndOfClose) {
    GUIController* gui = GUIController::Ins();
    TestPopupGUI* popup = gui->Open<TestPopupGUI>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(BasePopupGUI::OpeningCount, 1);
    EXPECT_TRUE(BasePopupGUI::HasOpeningPopup());
    gui->Open<TestPauseGUI>();
    EXPECT_EQ(BasePopupGUI::OpeningCount, 2);
    RunRealTime(0.5f);
    gui->Open<TestPopupGUI>();  // already open: counted again
    EXPECT_EQ(BasePopupGUI::OpeningCount, 3);
    RunRealTime(0.5f);

    // The authored close button closes the popup; the count falls once its close has ended.
    popup->transform()->Find("CloseButton")->gameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(BasePopupGUI::OpeningCount, 3);
    // One close gives back one unit, though this popup was opened twice, so 3 falls to 2.
    RunRealTime(0.5f);
    EXPECT_EQ(BasePopupGUI::OpeningCount, 2);
    EXPECT_FALSE(popup->gameObject()->activeSelf());

    // Every live screen is closed, the closed popup included.
    gui->HideAllGUI();
    RunRealTime(0.5f);
    EXPECT_EQ(BasePopupGUI::OpeningCount, 0);
    EXPECT_FALSE(BasePopupGUI::HasOpeningPopup());
    EXPECT_EQ(Journal(),
              "TestPopupGUI:Opened TestPauseGUI:Opened TestPopupGUI:Opened TestPopupGUI:Closed "
              "TestPopupGUI:Closed TestPauseGUI:Closed");
}

TEST_F(GuiTest, GameTimeStandsStillUntilEveryPauseScreenHasClosed) {
    GUIController* gui = GUIController::Ins();
    KilnEManager* pause = KilnEManager::Ins();
    TestPauseGUI* first = gui->Open<TestPauseGUI>();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    gui->Open<OtherPauseGUI>();
    gui->Open<TestPauseGUI>();  // already open: no second unit
    EXPECT_EQ(pause->NumPaused(), 2);
    EXPECT_TRUE(first->IsPaused());

    gui->Close<TestPauseGUI>();
    EXPECT_EQ(pause->NumPaused(), 1);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    RunRealTime(0.5f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    gui->Close<TestPauseGUI>();  // holds no unit any more
    EXPECT_EQ(pause->NumPaused(), 1);

    gui->Close<OtherPauseGUI>();
    // Released at once, before the close animation ends.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(pause->NumPaused(), 0);
    // RunRealTime moved no game time, so a single 0.25 s step gives exactly 0.25 once the scale is
    // back to 1.
    loop.Step(0.25f);
    EXPECT_EQ(engine::Time::time(), 0.25f);
}

TEST_F(GuiTest, PauseScreensShareTheCountWithOtherPauses) {
    GUIController* gui = GUIController::Ins();
    // A pause from outside the screens adds a unit of its own. The screen takes the count from 1
    // to 2 and back to 1, and time starts again when UnPause returns the first.
    KilnEManager::Ins()->Pause();
    gui->Open<TestPauseGUI>();
    gui->Close<TestPauseGUI>();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    KilnEManager::Ins()->UnPause();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GuiTest, AllImplementsListsTheCreatableScreenClasses) {
    const std::vector<std::string> names = BaseGUIExtension::AllImplements();
    // MissingGUI is in the list although it has no template: the list is drawn from classes, not
    // from templates on disk.
    for (const char* expected : {"TestHomeGUI", "TestPopupGUI", "TestPauseGUI", "BasePauseGUI", "MissingGUI"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const char* notAScreen : {"BaseGUI", "BasePopupGUI", "GUIAnim", "GUIController", "Button"})
        EXPECT_EQ(std::find(names.begin(), names.end(), notAScreen), names.end()) << notAScreen;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(GuiTest, RatingPromptOpensTheRateScreen) {
    ASSERT_TRUE(KilnExtension::GameExtensions::OpenRatePopup);
    KilnExtension::GameExtensions::OpenRatePopup();
    KilnExtension::GUI::BaseGUI* rate = GUIController::Ins()->GetGUI("RateGUI");
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->gameObject()->activeSelf());
    // The popup count confirms a real open; looking the screen up does not raise it.
    EXPECT_EQ(BasePopupGUI::OpeningCount, 1);
}

TEST_F(GuiTest, ScreensAreMadeAgainAfterTheLoopResets) {
    GUIController::Ins()->Open<TestPopupGUI>();
    // The popup is still open at this point; the reset has to clear the static count, or it would
    // stay at 1 with no popup alive.
    loop.Reset();
    EXPECT_EQ(BasePopupGUI::OpeningCount, 0);
    // Ins is called again instead of keeping a pointer from before the reset; the single child
    // shows that one new screen was made and the old one is gone.
    TestPopupGUI* again = GUIController::Ins()->Open<TestPopupGUI>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GUIController::Ins()->transform()->childCount(), 1);
}

}  // namespace
}  // namespace guitest

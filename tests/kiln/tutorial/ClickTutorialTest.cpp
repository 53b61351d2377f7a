// The click tutorial from the shipped template: the game pauses, the overlay covers the screen
// except the target button, the player's click on it runs both the button and the finish, and the
// overlay goes back to the pool for the next time.
#include "kiln/tutorial/ClickTutorial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "kiln/common/KilnEManager.h"
#include "kiln/pool/PoolObjects.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "kiln/tutorial/RegisterKilnTutorialTypes.h"
#include "kiln/tutorial/TutorialHoleController.h"
#include "tests/engine/ui/UiTestScene.h"

namespace KilnExtension {
namespace {

class ClickTutorialTest : public uitest::UiTest {
public:
    ClickTutorialTest() {
        engine::RegisterUiTypes();
        engine::RegisterAnimationTypes();
        RegisterKilnPoolTypes();
        RegisterKilnTutorialTypes();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    }
    ~ClickTutorialTest() override {
        KilnEManager::TutorialSpawner = nullptr;
        engine::Resources::ClearCache();
    }

    // A 160x80 button at canvas point (x, y) that counts its own clicks.
    engine::Button* MakeButton(const std::string& name, float x, float y) {
        engine::RectTransform* rt = MakeRect(name, canvas->transform(), {x, y}, {160, 80});
        rt->gameObject()->AddComponent<engine::Image>();
        auto* button = rt->gameObject()->AddComponent<engine::Button>();
        button->onClick += [this] { ++buttonClicks; };
        return button;
    }
    ClickTutorial* Show(engine::Button* button) {
        KilnEManager::Ins()->ShowClickTutorial(canvas, button, [this] { ++finished; });
        return canvas->gameObject()->GetComponentInChildren<ClickTutorial>();
    }

    int buttonClicks = 0;
    int finished = 0;
};

TEST_F(ClickTutorialTest, OnlyTheTargetButtonGetsThroughAndItsClickEndsTheTutorial) {
    engine::Button* play = MakeButton("Play Button", 200, -100);
    ClickTutorial* overlay = Show(play);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(KilnEManager::Ins()->IsPaused());
    EXPECT_EQ(overlay->currentButton.get(), play);

    // Stretched over the canvas; the highlight sits on the button with the button's size.
    engine::RectTransform* root = overlay->root.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(root->anchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(root->offsetMin(), engine::Vector2(0, 0));
    EXPECT_EQ(root->offsetMax(), engine::Vector2(0, 0));
    engine::RectTransform* mask = overlay->mask.get();
    ASSERT_NE(mask, nullptr);
    EXPECT_NEAR(mask->rect().width, 160, 1e-3f);
    EXPECT_NEAR(mask->rect().height, 80, 1e-3f);
    EXPECT_NEAR(mask->position().x, play->transform()->position().x, 1e-3f);
    EXPECT_NEAR(mask->position().y, play->transform()->position().y, 1e-3f);

    // The hand plays on real time while the game stands still.
    loop.Step(0.1f);
    EXPECT_TRUE(overlay->handAnim->GetCurrentAnimatorStateInfo(0).IsName("Tap"));

    // A tap elsewhere is caught by the overlay: no click, still paused.
    Click(At(-300, 200));
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_FALSE(TutorialHoleController::IsInTutorialZone);
    EXPECT_TRUE(KilnEManager::Ins()->IsPaused());

    // A tap on the button reaches it through the hole.
    Click(At(200, -100));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(KilnEManager::Ins()->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(overlay->IsInPool());
    EXPECT_FALSE(overlay->gameObject()->activeSelf());

    // The overlay no longer listens: later clicks are the button's alone.
    Click(At(200, -100));
    EXPECT_EQ(buttonClicks, 2);
    EXPECT_EQ(finished, 1);
}

TEST_F(ClickTutorialTest, ThePooledOverlayServesTheNextButtonOnly) {
    engine::Button* first = MakeButton("First", -200, 0);
    engine::Button* second = MakeButton("Second", 200, 0);
    ClickTutorial* overlay = Show(first);
    first->Press();
    ASSERT_EQ(finished, 1);

    ClickTutorial* again = Show(second);
    EXPECT_EQ(again, overlay);
    EXPECT_FALSE(again->IsInPool());
    EXPECT_NEAR(again->mask->position().x, second->transform()->position().x, 1e-3f);

    first->Press();  // the old target no longer ends anything
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(KilnEManager::Ins()->IsPaused());
    second->Press();
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(KilnEManager::Ins()->IsPaused());
}

TEST_F(ClickTutorialTest, AMissingOrVanishedButtonDoesNotLeaveTheGamePaused) {
    engine::LogCapture log;
    Show(nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(KilnEManager::Ins()->IsPaused());
    EXPECT_EQ(log.Count("no button to point at", engine::LogType::Error), 1);

    engine::Button* doomed = MakeButton("Doomed", 0, 0);
    ClickTutorial* overlay = Show(doomed);
    engine::Object::Destroy(doomed->gameObject());
    loop.Step(0.1f);
    loop.Step(0.1f);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(KilnEManager::Ins()->IsPaused());
    EXPECT_TRUE(overlay->IsInPool());
    EXPECT_EQ(log.Count("the button went away", engine::LogType::Error), 1);
}

TEST_F(ClickTutorialTest, TheHoleCatchesTouchesOnlyOutsideItsRectangle) {
    engine::RectTransform* rect = MakeRect("Hole", canvas->transform(), {100, 50}, {200, 100});
    auto* hole = rect->gameObject()->AddComponent<TutorialHoleController>();
    EXPECT_EQ(hole->rectTransform(), rect);
    const struct {
        const char* what;
        bool active;
        bool enabled;
        engine::Vector2 point;
        bool valid;
        bool inZone;
    } cases[] = {
        {"inside", true, true, At(100, 50), false, true},
        {"inside near a corner", true, true, At(195, 95), false, true},
        {"outside", true, true, At(-100, 50), true, false},
        {"just outside", true, true, At(205, 50), true, false},
        {"disabled, inside", true, false, At(100, 50), true, false},
        {"inactive, inside", false, true, At(100, 50), true, false},
    };
    for (const auto& c : cases) {
        rect->gameObject()->SetActive(c.active);
        hole->SetEnabled(c.enabled);
        TutorialHoleController::IsInTutorialZone = !c.inZone;
        EXPECT_EQ(hole->IsRaycastLocationValid(c.point, nullptr), c.valid) << c.what;
        EXPECT_EQ(TutorialHoleController::IsInTutorialZone, c.inZone) << c.what;
    }
}

}  // namespace
}  // namespace KilnExtension

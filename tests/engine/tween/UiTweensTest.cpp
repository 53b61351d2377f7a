// UI shortcuts: screen fades and moves on real time while the game is paused, a fill bar, colour
// fades and typed-in text with markup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/tween/ui/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using ::testing::ElementsAre;
using tweentest::TweenTest;

namespace {

// These tests start the UI shortcuts on freshly made objects, step the loop and read the
// components back halfway and at the end. With the time scale at 0 just the tweens given
// SetUpdate(true) can move; colour fades and typed text run on game time. Several tweens often
// drive one component at once, so each must write its own part and leave the rest.
class UiTweensTest : public TweenTest {
protected:
    GameObject* Make(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        return go;
    }
};

TEST_F(UiTweensTest, ScreenAnimationsRunOnRealTimeWhileTheGameIsPaused) {
    GameObject* screen = Make("Screen");
    auto* group = screen->AddComponent<CanvasGroup>();
    auto* rect = screen->GetComponent<RectTransform>();
    group->SetAlpha(0);
    rect->SetAnchoredPosition({0, -400});
    Time::SetTimeScale(0);
    DOFade(group, 1, 0.5f).SetUpdate(true).SetEase(Ease::InOutSine).OnComplete(Mark("faded"));
    DOAnchorPos(rect, {0, 0}, 0.5f).SetUpdate(true).OnComplete(Mark("moved"));
    DOSizeDelta(rect, {300, 50}, 0.5f, true).SetUpdate(true);
    // Halfway, InOutSine gives 0.5 just as Linear does. The width goes from 100 to 300, so it
    // reads 200.
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -200);
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 200);
    Frames(2);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0);
    EXPECT_THAT(Take(), ElementsAre("faded", "moved"));

    // Single axes keep the other one.
    rect->SetAnchoredPosition({10, 20});
    // Both tweens write the same position in the same frames. If either wrote the whole vector
    // from its own start, it would undo the other's axis.
    DOAnchorPosX(rect, 30, 0.25f).SetUpdate(true);
    DOAnchorPosY(rect, -20, 0.25f).SetUpdate(true);
    Frames(2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 30);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -20);
}

TEST_F(UiTweensTest, FillBarsAndGraphicColours) {
    GameObject* bar = Make("Bar");
    auto* image = bar->AddComponent<Image>();
    image->SetFillAmount(0);
    // A long fill replaced midway by a short final stretch, as a loading bar does.
    TweenHandle fill = DOFillAmount(image, 1, 2).SetUpdate(true);
    Frames(4);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    // Killed first, or two tweens would write the same fill amount.
    fill.Kill();
    // The end is clamped before the tween runs, not just the result: halfway from 0.25 to 1 is
    // 0.625, while aiming at 1.5 would give 0.875.
    DOFillAmount(image, 1.5f, 0.5f).SetUpdate(true);  // clamped to full
    Frames(2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.625f);
    Frames(2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);

    image->SetColor(Color(1, 0, 0, 1));
    DOColor(image, Color(0, 0, 1, 1), 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(image->color().r, 0.5f);
    EXPECT_FLOAT_EQ(image->color().b, 0.5f);
    // The colour tween still has 0.25 s to go. The fade may touch alpha alone, so that blue can
    // still reach 1.
    DOFade(static_cast<Graphic*>(image), 0, 0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    EXPECT_FLOAT_EQ(image->color().b, 1);
}

TEST_F(UiTweensTest, TypedTextKeepsMarkupWholeAndClosed) {
    auto* text = Make("Speech")->AddComponent<Text>();
    const std::string sentence = "Hi <b>b\xC3\xBC</b>!";  // 6 characters, one of them two bytes
    // Six characters in 0.75 s make one per frame. Tags take no time: the fourth frame shows "b"
    // with its opening tag and a closing one added, and the fifth brings both bytes of the next
    // character together.
    DOText(text, sentence, 0.75f);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        loop.Step(0.125f);
        seen.push_back(text->text());
    }
    EXPECT_THAT(seen,
                ElementsAre("H", "Hi", "Hi ", "Hi <b>b</b>", "Hi <b>b\xC3\xBC</b>", "Hi <b>b\xC3\xBC</b>!"));

    // Without markup support the brackets are plain characters.
    DOText(text, "<b>", 0.375f, false);
    // Three plain characters in 0.375 s, again one per frame.
    Frames(1);
    EXPECT_EQ(text->text(), "<");
    Frames(2);
    EXPECT_EQ(text->text(), "<b>");
    // A null target gives an inactive handle.
    EXPECT_FALSE(DOText(nullptr, "x", 1).IsActive());
}

}  // namespace

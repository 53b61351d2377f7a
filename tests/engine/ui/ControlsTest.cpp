// Image fill and native size, slider values and dragging, toggle groups, scroll views.
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace uitest {
namespace {

using ControlsTest = UiTest;

TEST_F(ControlsTest, ImageFillIsClampedAndCutsTheDrawnRect) {
    RectTransform* rt = MakeRect("Bar", canvas->transform(), {0, 0}, {200, 20});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}}) {
        image->SetFillAmount(in);
        EXPECT_EQ(image->fillAmount(), out);
    }
    image->SetFillAmount(0.25f);
    // The 200x20 rect is centred on its pivot, so x runs from -100 to 100. A quarter fill keeps 50
    // units from the left edge; with the origin on the right it starts at 100 - 50 = 50.
    EXPECT_EQ(image->filledRect(), Rect(-100, -10, 50, 20));
    image->SetFillOrigin(static_cast<int>(Image::OriginHorizontal::Right));
    EXPECT_EQ(image->filledRect(), Rect(50, -10, 50, 20));
    image->SetFillMethod(Image::FillMethod::Vertical);  // origins differ per method: back to bottom
    EXPECT_EQ(image->fillOrigin(), 0);
    EXPECT_EQ(image->filledRect(), Rect(-100, -10, 200, 5));
    image->SetFillOrigin(7);  // not an origin of this method
    EXPECT_EQ(image->fillOrigin(), 0);
}

TEST_F(ControlsTest, ImageNativeSizeAndPreservedAspectFollowTheSprite) {
    RectTransform* rt = MakeRect("Icon", canvas->transform(), {0, 0}, {300, 100});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetSprite(Sprite::Create("UI/icon.png", Rect(0, 0, 128, 64), {0.5f, 0.5f}, 200));
    image->SetPreserveAspect(true);
    // A 2:1 sprite in a 300x100 rect is limited by the height: it is drawn 200x100, so its left
    // edge lies at -100 instead of -150.
    const Rect drawn = image->drawingRect();
    EXPECT_NEAR(drawn.width / drawn.height, 2.0f, 1e-5f);
    EXPECT_EQ(drawn.height, image->rectTransform()->rect().height);
    EXPECT_EQ(drawn.x, -100);  // centred by the pivot
    // 200 sprite pixels per unit on a canvas of 100: half the pixel size.
    rt->SetAnchorMax({1, 1});
    // The anchors were just spread apart, which would make the size depend on the parent. Native
    // size first pulls the maximum anchor back to the minimum, then gives 128 * 100 / 200 = 64 by
    // 32.
    image->SetNativeSize();
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
}

TEST_F(ControlsTest, CrossFadesRunOnTheirClockAndGroupsDimTheDrawnColour) {
    auto* realTime = MakeRect("Real", canvas->transform())->gameObject()->AddComponent<Image>();
    auto* gameTime = MakeRect("Game", canvas->transform())->gameObject()->AddComponent<Image>();
    Time::SetTimeScale(0);
    // The last argument picks the clock: true runs on real time, false on game time, which the
    // zero time scale has stopped.
    realTime->CrossFadeAlpha(0, 0.5f, true);
    gameTime->CrossFadeAlpha(0, 0.5f, false);
    loop.Step(0.25f);
    EXPECT_NEAR(realTime->canvasRenderer().GetAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(gameTime->canvasRenderer().GetAlpha(), 1.0f);  // game time stands still
    // This makes 0.75 s in total, past the 0.5 s duration: the fade must stop at exactly 0 and
    // end, not overshoot.
    loop.Step(0.5f);
    EXPECT_EQ(realTime->canvasRenderer().GetAlpha(), 0.0f);
    EXPECT_FALSE(realTime->isCrossFading());
    EXPECT_EQ(realTime->color().a, 1.0f);  // the authored colour is untouched
    // Drawn alpha: colour, tint and every canvas group above.
    gameTime->SetColor(Color(1, 1, 1, 0.8f));
    gameTime->canvasRenderer().SetAlpha(0.5f);
    canvas->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // 0.8 from the colour, 0.5 from the renderer and 0.5 from the group on the canvas multiply to
    // 0.2.
    EXPECT_NEAR(gameTime->drawColor().a, 0.2f, 1e-6f);
}

TEST_F(ControlsTest, SliderKeepsItsValueInRangeAndReportsOnlyChanges) {
    auto* slider = MakeRect("Slider", canvas->transform())->gameObject()->AddComponent<Slider>();
    std::vector<float> reported;
    slider->onValueChanged += [&](float v) { reported.push_back(v); };
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    struct Step {
        float set;
        float value;
    };
    // Each value is rounded and clamped against the state left by the previous one. 4.2 rounds to
    // the 4 already held and 9.5 to the 10 already held, so those two steps report nothing.
    for (Step s : {Step{3.6f, 4}, Step{4.2f, 4}, Step{-5, 0}, Step{25, 10}, Step{9.5f, 10}}) {
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.value) << s.set;
    }
    EXPECT_EQ(reported, (std::vector<float>{4, 0, 10}));
    slider->SetWholeNumbers(false);
    // Whole numbers must be off by now, or 0.25 of the 0 to 10 range could not give 2.5.
    slider->SetNormalizedValue(0.25f);
    EXPECT_EQ(slider->value(), 2.5f);
    // Lowering the maximum below the value pulls the value in, and says so.
    slider->SetMaxValue(2);
    EXPECT_EQ(slider->value(), 2.0f);
    EXPECT_EQ(reported.back(), 2.0f);
    slider->SetValueWithoutNotify(1);
    EXPECT_EQ(reported.back(), 2.0f);
    EXPECT_EQ(slider->normalizedValue(), 0.5f);
    // Bounds in the wrong order still bound the value.
    slider->SetMinValue(5);
    // With a minimum of 5 and a maximum of 2, the silently set 1 becomes 2, not 5.
    EXPECT_EQ(slider->value(), 2.0f);
}

TEST_F(ControlsTest, SliderFollowsPressesAndDragsAlongItsArea) {
    RectTransform* root = MakeRect("Slider", canvas->transform(), {0, 0}, {200, 20});
    root->gameObject()->AddComponent<Image>();
    RectTransform* area = MakeRect("Handle Slide Area", root);
    // The area is stretched over the root, so it is 200 wide as well and a canvas x maps to the
    // value (x + 100) / 200.
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    area->SetSizeDelta({0, 0});
    RectTransform* handle = MakeRect("Handle", area, {0, 0}, {20, 0});
    handle->gameObject()->AddComponent<Image>();
    auto* slider = root->gameObject()->AddComponent<Slider>();
    slider->SetHandleRect(handle);
    // A press on the track jumps there at once.
    InputFeed::PointerDown(0, At(-50, 0));
    loop.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    InputFeed::PointerMove(0, At(50, 0));
    loop.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The press landed on the track, so there is no grab offset and the handle's centre sits right
    // under the pointer.
    EXPECT_EQ(handle->position().x, At(50, 0).x);
    InputFeed::PointerUp(0, At(50, 0));
    loop.Step();
    // A press on the handle off its centre does not jump; the drag keeps the grab offset.
    InputFeed::PointerDown(0, At(55, 0));
    loop.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The handle was grabbed 5 right of its centre at 50. At 65 the centre therefore goes to 60,
    // and (60 + 100) / 200 = 0.8.
    InputFeed::PointerMove(0, At(65, 0));
    loop.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
    // Not interactable: the drag is ignored.
    slider->SetInteractable(false);
    InputFeed::PointerMove(0, At(-90, 0));
    loop.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);
}

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = MakeRect("Group", canvas->transform())->gameObject()->AddComponent<ToggleGroup>();
    auto* a = MakeRect("A", group->transform())->gameObject()->AddComponent<Toggle>();
    auto* b = MakeRect("B", group->transform())->gameObject()->AddComponent<Toggle>();
    // b has to be off before the counted switch below, or turning it on would be no change and
    // bChanges would stay 0.
    b->SetIsOn(false);
    a->SetGroup(group);
    b->SetGroup(group);
    int bChanges = 0;
    b->onValueChanged += [&](bool) { ++bChanges; };
    b->SetIsOn(true);
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    b->SetIsOn(false);  // the last one on cannot be switched off
    EXPECT_TRUE(b->isOn());
    // The refused switch-off raises no event: only the change to on was counted.
    EXPECT_EQ(bChanges, 1);
    group->SetAllowSwitchOff(true);
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, ScrollViewDragIsClampedAndReadsAsANormalizedPosition) {
    RectTransform* view = MakeRect("View", canvas->transform(), {0, 0}, {200, 200});
    view->gameObject()->AddComponent<Image>();
    RectTransform* content = MakeRect("Content", view, {0, 0}, {200, 600});
    // Anchored and pivoted at the top edge, the content's anchored y is the distance scrolled
    // down, from 0 to 600 - 200 = 400.
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(false);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // the top is shown
    InputFeed::PointerDown(0, At(0, -50));
    InputFeed::PointerMove(0, At(0, 0));
    // The finger has risen 100 since the press, so 100 of 400 is scrolled and the position reads 1
    // - 0.25 = 0.75. The sideways 5 is dropped because horizontal scrolling is off.
    InputFeed::PointerMove(0, At(5, 50));
    loop.Step();
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 100));  // follows the finger from the press
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    InputFeed::PointerMove(0, At(0, 2000));
    loop.Step();
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 400));  // no further than the bottom
    InputFeed::PointerUp(0, At(0, 2000));
    loop.Step();
    // The drag is over by now, so the position is set from code alone: halfway along 400 is 200.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_EQ(content->anchoredPosition(), Vector2(0, 200));
}

}  // namespace
}  // namespace uitest

// A warm UI frame tells its types without dynamic_cast: layout, the raycast of a pointer resting on
// a button inside a group and a mask or on a camera canvas, hover transitions and a drag moving
// every frame.
#include <cstdio>
#include <cstdlib>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/CountingDynamicCast.h"

namespace uitest {
namespace {

using CastFreeFrameTest = UiTest;

void PrintCast(const std::type_info& from, const std::type_info& to) {
    std::fprintf(stderr, "--- dynamic_cast from %s to %s\n", from.name(), to.name());
}

// The casts made while `frames` frames run, each first given `perFrame`.
template <class PerFrame>
long CastsOver(Loop& loop, int frames, PerFrame&& perFrame) {
    if (std::getenv("SKYHOP_CAST_TRACE")) testsupport::onDynamicCast = PrintCast;
    testsupport::dynamicCasts = 0;
    for (int i = 0; i < frames; ++i) {
        perFrame(i);
        testsupport::countingCasts = true;
        loop.Step(1.0f / 60);
        testsupport::countingCasts = false;
    }
    testsupport::onDynamicCast = nullptr;
    return testsupport::dynamicCasts.load();
}

TEST_F(CastFreeFrameTest, PointerRestingOnAButtonInAGroupAndAMaskOrOnACameraCanvasAndADragMakeNoCasts) {
    canvas->gameObject()->AddComponent<CanvasScaler>()->SetUiScaleMode(
        CanvasScaler::ScaleMode::ScaleWithScreenSize);
    RectTransform* panel = MakeRect("Panel", canvas->transform(), {0, 0}, {600, 400});
    panel->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel->gameObject()->AddComponent<Mask>();
    auto* buttonImage = MakeRect("Button", panel, {-100, 0}, {150, 80})->gameObject()->AddComponent<Image>();
    auto* button = buttonImage->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(buttonImage);
    buttonImage->gameObject()->AddComponent<Recorder>();
    MakeRect("Label", buttonImage->transform(), {0, 0}, {150, 80})->gameObject()->AddComponent<Text>();
    RectTransform* moving = MakeRect("Moving", panel, {0, 150}, {40, 40});
    moving->gameObject()->AddComponent<Image>();
    MakeTarget<DragRecorder>("Handle", panel, {150, 0}, {100, 100});
    // A camera canvas is laid out every frame, and its hits keep a reference to the camera.
    auto* cam = GameObject::Create("Camera")->AddComponent<TestCamera>();
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(RenderMode::ScreenSpaceCamera);
    world->SetWorldCamera(cam);
    MakeTarget("Far", world->transform(), {-300, -200}, {100, 100});

    // Warm: the pointer enters the button and every class is seen once.
    InputFeed::PointerMove(kMouseLeft, At(-100, 0));
    for (int i = 0; i < 5; ++i) loop.Step(1.0f / 60);
    ASSERT_EQ(Journal(), "Button:Enter");
    ASSERT_TRUE(EventSystem::current()->IsPointerOverGameObject());

    // The resting pointer is raycast again every frame; the layout runs again as an element moves.
    EXPECT_EQ(CastsOver(loop, 30,
                        [&](int i) {
                            moving->SetAnchoredPosition({static_cast<float>(i), 150});
                        }),
              0);
    EXPECT_EQ(Journal(), "Button:Enter");

    // A drag moving every frame, after its first frame.
    journal.clear();
    InputFeed::PointerMove(kMouseLeft, At(150, 0));
    InputFeed::PointerDown(kMouseLeft, At(150, 0));
    for (int i = 0; i < 2; ++i) {
        InputFeed::PointerMove(kMouseLeft, At(150, 10.0f * (i + 1)));
        loop.Step(1.0f / 60);
    }
    EXPECT_EQ(
        CastsOver(loop, 30,
                  [&](int i) { InputFeed::PointerMove(kMouseLeft, At(150, 20 + static_cast<float>(i))); }),
        0);
    InputFeed::PointerUp(kMouseLeft, At(150, 50));
    loop.Step(1.0f / 60);
    EXPECT_NE(Journal().find("Handle:BeginDrag Handle:Drag"), std::string::npos) << Journal();
    EXPECT_NE(Journal().find("Handle:EndDrag"), std::string::npos) << Journal();

    // Resting on the camera canvas's target.
    journal.clear();
    InputFeed::PointerMove(kMouseLeft, At(-300, -200));
    loop.Step(1.0f / 60);
    ASSERT_EQ(Journal(), "Handle:Exit Far:Enter");
    EXPECT_EQ(CastsOver(loop, 30, [](int) {}), 0);
    EXPECT_EQ(Journal(), "Handle:Exit Far:Enter");
}

}  // namespace
}  // namespace uitest

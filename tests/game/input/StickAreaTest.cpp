// The stick area and the camera-drag area through real pointer and key events: the stick event
// every frame with the keyboard first, the joystick placed under the thumb, release on leaving
// the app, and the camera drag in pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/FixedJoystick.h"
#include "game/input/FixedTouchField.h"
#include "game/input/JoystickArea.h"
#include "tests/game/input/InputTestScene.h"

namespace inputtest {
namespace {

// The tests feed pointer and key events to InputFeed, advance the loop, then read what was raised
// from the fixture's sticks and drags vectors, so an event has to be fed before the step that
// should handle it. Touch points are screen pixels: the stick area covers x from 0 to 400 with its
// centre at (200, 300), the drag area the rest. The deflection is the thumb's offset from the
// ring's centre over its 100 px radius. One finger id serves every gesture.
constexpr int kFinger = 0;

// Counts the joystick callbacks that reach the area.
class CountingArea : public ControlPositionJoyStick {
public:
    int inits = 0, downs = 0, drags = 0, ups = 0;

protected:
    // None of the four overrides calls its base version, so this area only counts which callbacks
    // arrive and how often.
    void Init() override { ++inits; }
    void OnPointerDownCallback(engine::PointerEventData&) override { ++downs; }
    void OnDragCallback(engine::PointerEventData&) override { ++drags; }
    void OnPointerUpCallback(engine::PointerEventData&) override { ++ups; }
};

using StickAreaTest = InputTest;

TEST_F(StickAreaTest, StickEventIsRaisedEveryFrameAndKeyboardWinsAtLengthOne) {
    FixedJoystick* joystick = nullptr;
    MakeStickArea<FixedJoystick>(false, &joystick);
    loop.Run(3);
    EXPECT_EQ(sticks, (std::vector<Vector2>{{0, 0}, {0, 0}, {0, 0}}));

    // The thumb lands at (200, 300), the area's centre, and pulls 20 px right and 20 px up:
    // (0.2, 0.2) of the 100 px ring, squared length 0.08, still handed on unchanged.
    engine::InputFeed::PointerDown(kFinger, {200, 300});
    engine::InputFeed::PointerMove(kFinger, {220, 320});
    loop.Step();
    EXPECT_TRUE(Near(sticks.back(), {0.2f, 0.2f}));

    // A key held as well: the keyboard's direction at full length, whatever the stick says.
    sticks.clear();
    // The thumb stays down at (0.2, 0.2) while keys are held, so a result of exactly (-1, 0) shows
    // that the keyboard replaces the stick instead of being added to it.
    engine::InputFeed::KeyDown(engine::KeyCode::LeftArrow);
    loop.Run(2);
    ASSERT_EQ(sticks.size(), 2u);
    for (Vector2 v : sticks) EXPECT_TRUE(Near(v, {-1, 0}));
    engine::InputFeed::KeyDown(engine::KeyCode::UpArrow);
    loop.Step();
    // Left and up together still give length 1, not the 1.41 of two full axes. Only the signs of x
    // and y are checked, since up was pressed later and the two axes need not be equal yet.
    EXPECT_NEAR(sticks.back().magnitude(), 1, 1e-5f);
    EXPECT_LT(sticks.back().x, 0);
    EXPECT_GT(sticks.back().y, 0);

    // Keys released: the axes fall back to 0 and the stick takes over again.
    engine::InputFeed::KeyUp(engine::KeyCode::LeftArrow);
    engine::InputFeed::KeyUp(engine::KeyCode::UpArrow);
    // Thirty frames leave the key axes time to settle at 0. The finger was never lifted, so its
    // old deflection returns without a new touch.
    loop.Run(30);
    EXPECT_TRUE(Near(sticks.back(), {0.2f, 0.2f}));
}

TEST_F(StickAreaTest, JoystickIsPlacedUnderTheThumbAndHiddenWhileNotInUse) {
    FixedJoystick* joystick = nullptr;
    auto* area = MakeStickArea<FixedJoystick>(true, &joystick);
    loop.Step();
    EXPECT_FALSE(joystick->gameObject()->activeSelf());
    int touches = 0;
    // OnStartTouch belongs to the class, not to this scene, and the listener writes to a local
    // variable, so it has to be removed before the test returns.
    const engine::ListenerId id = ControlPositionJoyStick::OnStartTouch += [&] { ++touches; };

    engine::InputFeed::PointerDown(kFinger, {120, 450});
    loop.Step();
    EXPECT_EQ(touches, 1);
    EXPECT_TRUE(joystick->gameObject()->activeSelf());
    // The area is centred at (200, 300): the joystick sits at the touch in its local space.
    EXPECT_TRUE(Near(area->JoyStickRect->anchoredPosition(), {-80, 150}));
    // The ring is centred on the landing point, so a touch far from the area's centre gives no
    // deflection by itself.
    EXPECT_TRUE(Near(sticks.back(), {0, 0}));

    // 50 px below the landing point over the 100 px radius gives -0.5.
    engine::InputFeed::PointerMove(kFinger, {120, 400});
    loop.Step();
    EXPECT_TRUE(Near(sticks.back(), {0, -0.5f}));

    engine::InputFeed::PointerUp(kFinger, {120, 400});
    loop.Step();
    EXPECT_FALSE(joystick->gameObject()->activeSelf());
    EXPECT_TRUE(Near(sticks.back(), {0, 0}));
    ControlPositionJoyStick::OnStartTouch -= id;
}

struct ReleaseCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and get the loop
    // and the area as arguments.
    void (*leave)(engine::Loop& loop, ControlPositionJoyStick* area);
};

TEST_F(StickAreaTest, LeavingTheAppOrDisablingTheAreaReleasesAHeldStick) {
    const ReleaseCase cases[] = {
        {"paused", [](engine::Loop& loop, ControlPositionJoyStick*) { loop.SetApplicationPause(true); }},
        {"resumed",
         [](engine::Loop& loop, ControlPositionJoyStick*) {
             loop.SetApplicationPause(true);
             // Coming back must leave the stick released, not restore the deflection it had before
             // the pause.
             loop.SetApplicationPause(false);
         }},
        {"area disabled", [](engine::Loop&, ControlPositionJoyStick* area) { area->SetEnabled(false); }},
        {"focus lost", [](engine::Loop& loop, ControlPositionJoyStick*) { loop.SetApplicationFocus(false); }},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        FixedJoystick* joystick = nullptr;
        ControlPositionJoyStick* area = MakeStickArea<FixedJoystick>(true, &joystick);
        engine::InputFeed::PointerDown(kFinger, {200, 300});
        // 100 px to the right is exactly the rim, so the stick is held at full deflection before
        // the case acts.
        engine::InputFeed::PointerMove(kFinger, {300, 300});
        loop.Step();
        ASSERT_TRUE(Near(joystick->Direction(), {1, 0}));

        c.leave(loop, area);
        // No step runs between leaving and these two checks: the release has to happen inside the
        // call itself. Only the stick event waits for the next frame.
        EXPECT_TRUE(Near(joystick->Direction(), {0, 0}));
        EXPECT_FALSE(joystick->gameObject()->activeSelf());
        // The character stops in the next frame.
        loop.Step();
        EXPECT_TRUE(Near(sticks.back(), {0, 0}));
        // Focus and pause are put back whichever case ran, so the next one starts in a focused,
        // running app with a newly built scene.
        loop.SetApplicationFocus(true);
        loop.SetApplicationPause(false);
        Restart();
    }
}

TEST_F(StickAreaTest, SwitchingJoysticksMovesTheCallbacksToTheNewOne) {
    FixedJoystick* first = nullptr;
    FixedJoystick* second = nullptr;
    CountingArea* area = nullptr;
    {
        // The batch holds back waking until the block ends, so the area wakes with its joystick
        // already assigned. That is why the counts are read only after the closing brace.
        engine::AwakeBatch batch;
        engine::RectTransform* rect = MakeRect("Stick Area", nullptr, {0, 0}, {0.5f, 1}, {0, 0});
        rect->gameObject()->AddComponent<engine::Image>();
        first = MakeJoystick<FixedJoystick>(rect);
        second = MakeJoystick<FixedJoystick>(rect);
        area = rect->gameObject()->AddComponent<CountingArea>();
        area->_mJoyStick = first;
    }
    EXPECT_EQ(area->inits, 1);
    EXPECT_EQ(first->onDrag.ListenerCount(), 1u);

    area->SetMainJoyStick(second);
    EXPECT_EQ(area->inits, 2);
    // The old joystick must lose all three of its listeners, otherwise it could still drive the
    // area after the switch.
    EXPECT_EQ(first->onDrag.ListenerCount(), 0u);
    EXPECT_EQ(first->onPointerDown.ListenerCount() + first->onPointerUp.ListenerCount(), 0u);

    engine::InputFeed::PointerDown(kFinger, {200, 300});
    engine::InputFeed::PointerMove(kFinger, {200, 340});
    // Press, move and release are all fed before one step, and each must still arrive exactly
    // once.
    engine::InputFeed::PointerUp(kFinger, {200, 340});
    loop.Step();
    EXPECT_EQ(area->downs, 1);
    EXPECT_EQ(area->drags, 1);
    EXPECT_EQ(area->ups, 1);
    EXPECT_TRUE(Near(first->RawInput(), {0, 0}));
}

TEST_F(StickAreaTest, CameraDragRaisesItsPixelDeltaAndATouchWithoutMovingRaisesZeroOnce) {
    MakeLookArea();
    engine::InputFeed::PointerDown(kFinger, {600, 300});
    loop.Step();
    // Landing raises a single zero, and the three resting frames that follow add nothing to the
    // list.
    EXPECT_EQ(drags, (std::vector<Vector2>{{0, 0}}));
    loop.Run(3);
    EXPECT_EQ(drags.size(), 1u);

    engine::InputFeed::PointerMove(kFinger, {630, 288});
    loop.Step();
    EXPECT_EQ(drags, (std::vector<Vector2>{{0, 0}, {30, -12}}));
    // The last move and the release share a frame, and the move must not be lost. The delta counts
    // from the previous position (630, 288), giving (1, 2), not from the press at (600, 300),
    // which would give (31, -10).
    engine::InputFeed::PointerMove(kFinger, {631, 290});
    engine::InputFeed::PointerUp(kFinger, {631, 290});
    loop.Step();
    EXPECT_EQ(drags.back(), Vector2(1, 2));
    // The stick area saw nothing of it.
    for (Vector2 v : sticks) EXPECT_EQ(v, Vector2(0, 0));
}

TEST_F(StickAreaTest, DecorativeKnobFollowsTheFingerInsideItsPanelAndSpringsBack) {
    // Anchored at the canvas's lower left corner, the panel spans 50 to 350 on both axes, so both
    // finger positions below lie inside it.
    engine::RectTransform* panel = MakeRect("Knob Panel", nullptr, {0, 0}, {0, 0}, {300, 300});
    panel->SetAnchoredPosition({200, 200});  // centred at (200, 200)
    panel->gameObject()->AddComponent<engine::Image>();
    engine::RectTransform* knob = MakeRect("Knob", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60});
    // A resting place off the centre tells springing back to the authored position apart from
    // merely returning to (0, 0).
    knob->SetAnchoredPosition({5, -5});
    Decorate(knob);
    auto* area = panel->gameObject()->AddComponent<JoystickArea>();
    area->draggableObject = knob;
    area->panel = panel;
    loop.Step();

    engine::InputFeed::PointerDown(kFinger, {230, 180});
    loop.Step();
    EXPECT_EQ(area->pressPosition, Vector2(230, 180));
    // The finger's offset from the panel's centre: (230 - 200, 180 - 200). The knob's resting
    // offset is not added to it.
    EXPECT_TRUE(Near(knob->anchoredPosition(), {30, -20}));
    engine::InputFeed::PointerMove(kFinger, {150, 260});
    loop.Step();
    EXPECT_TRUE(Near(knob->anchoredPosition(), {-50, 60}));
    engine::InputFeed::PointerUp(kFinger, {150, 260});
    loop.Step();
    EXPECT_TRUE(Near(knob->anchoredPosition(), {5, -5}));
}

}  // namespace
}  // namespace inputtest

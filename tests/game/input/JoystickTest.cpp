// The joystick kit and the game's dynamic joystick, driven by pointer events at chosen screen
// points: dead zone, rim, axis options, snapping, canvas scaling, callbacks and the ring that
// follows the thumb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/joystick/Joystick.h"
#include "game/input/CustomDynamicJoystick.h"
#include "game/input/FixedJoystick.h"
#include "tests/game/input/InputTestScene.h"

namespace inputtest {
namespace {

constexpr Vector2 kCentre{400, 300};  // the joystick's centre on the screen [px]

class JoystickTest : public InputTest {
public:
    // Presses at the centre, then drags to centre + offset [px].
    Vector2 DragBy(engine::Joystick* joystick, Vector2 offset) {
        engine::PointerEventData data;
        data.position = kCentre;
        joystick->OnPointerDown(data);
        data.position = kCentre + offset;
        joystick->OnDrag(data);
        return joystick->Direction();
    }
};

struct InputCase {
    const char* what;
    float deadZone;
    engine::AxisOptions axes;
    Vector2 offset;    // [px] from the centre; the ring's radius is 100 px
    Vector2 expected;  // unsnapped input
};

TEST_F(JoystickTest, InputIsTheOffsetInRingRadiiWithDeadZoneRimAndAxisOptions) {
    const InputCase cases[] = {
        {"inside the ring", 0, engine::AxisOptions::Both, {30, -40}, {0.3f, -0.4f}},
        {"on the rim", 0, engine::AxisOptions::Both, {0, 100}, {0, 1}},
        {"beyond the rim is scaled to length 1", 0, engine::AxisOptions::Both, {300, 400}, {0.6f, 0.8f}},
        {"inside the dead zone", 0.2f, engine::AxisOptions::Both, {10, 15}, {0, 0}},
        {"on the dead zone's edge", 0.2f, engine::AxisOptions::Both, {20, 0}, {0, 0}},
        {"just beyond the dead zone keeps its value", 0.2f, engine::AxisOptions::Both, {21, 0}, {0.21f, 0}},
        {"horizontal only", 0, engine::AxisOptions::Horizontal, {50, 70}, {0.5f, 0}},
        {"vertical only", 0, engine::AxisOptions::Vertical, {50, 70}, {0, 0.7f}},
        {"the dead zone counts after the axis options",
         0.2f,
         engine::AxisOptions::Vertical,
         {90, 10},
         {0, 0}},
    };
    auto* joystick = MakeJoystick<FixedJoystick>(nullptr);
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        joystick->SetDeadZone(c.deadZone);
        joystick->SetAxisOptions(c.axes);
        EXPECT_TRUE(Near(DragBy(joystick, c.offset), c.expected));
        // The knob sits at input x radius x range, in the ring's units.
        EXPECT_TRUE(Near(joystick->Handle()->anchoredPosition(), c.expected * 100));
    }
}

struct SnapCase {
    Vector2 input;  // deflection in ring radii
    engine::AxisOptions axes;
    Vector2 expected;
};

TEST_F(JoystickTest, SnappingPicksOneOfEightDirectionsOrTheSignOfASingleAxis) {
    const SnapCase cases[] = {
        {{0.9f, 0.1f}, engine::AxisOptions::Both, {1, 0}},        // within 22.5 degrees of the x axis
        {{0.5f, 0.5f}, engine::AxisOptions::Both, {1, 1}},        // diagonal
        {{0.3665f, 0.9304f}, engine::AxisOptions::Both, {0, 1}},  // 21.5 degrees from up
        {{0.3987f, 0.9171f}, engine::AxisOptions::Both, {1, 1}},  // 23.5 degrees from up
        {{-0.4f, 0.3f}, engine::AxisOptions::Both, {-1, 1}},      // 53 degrees from up: diagonal
        {{0.1f, -0.9f}, engine::AxisOptions::Both, {0, -1}},      // near straight down
        {{-0.2f, 0.05f}, engine::AxisOptions::Both, {-1, 0}},     // small deflections snap as well
        {{0.3f, 0}, engine::AxisOptions::Horizontal, {1, 0}},     // single axis: its sign
        {{0, -0.3f}, engine::AxisOptions::Vertical, {0, -1}},
        {{0, 0}, engine::AxisOptions::Both, {0, 0}},  // no deflection stays 0
    };
    auto* joystick = MakeJoystick<FixedJoystick>(nullptr);
    joystick->SetSnapX(true);
    joystick->SetSnapY(true);
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.input.x << ", " << c.input.y << ")");
        joystick->SetAxisOptions(c.axes);
        EXPECT_TRUE(Near(DragBy(joystick, c.input * 100), c.expected));
    }
    // One switch snaps only its own axis.
    joystick->SetAxisOptions(engine::AxisOptions::Both);
    joystick->SetSnapY(false);
    EXPECT_TRUE(Near(DragBy(joystick, {50, 40}), {1, 0.4f}));
}

TEST_F(JoystickTest, RingRadiusIsMeasuredOnTheScreenSoCanvasScalingDoesNotChangeTheInput) {
    canvas->SetScaleFactor(2);  // 400 x 300 canvas units over 800 x 600 pixels
    auto* joystick = MakeJoystick<FixedJoystick>(nullptr, {0.5f, 0.5f}, {100, 100});  // 100 px radius
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(DragBy(joystick, {50, 0}), {0.5f, 0}));
    EXPECT_TRUE(Near(joystick->Handle()->anchoredPosition(), {25, 0}));  // in canvas units
}

TEST_F(JoystickTest, ReleaseCentresTheStickAndCallbacksFollowEachEvent) {
    auto* joystick = MakeJoystick<FixedJoystick>(nullptr);
    joystick->SetHandleRange(-0.5f);  // kept as its size
    EXPECT_FLOAT_EQ(joystick->HandleRange(), 0.5f);
    std::vector<std::string> calls;
    joystick->onPointerDown +=
        [&](engine::PointerEventData&) { calls.push_back("down " + std::to_string(joystick->Horizontal())); };
    joystick->onDrag +=
        [&](engine::PointerEventData&) { calls.push_back("drag " + std::to_string(joystick->Horizontal())); };
    joystick->onPointerUp +=
        [&](engine::PointerEventData&) { calls.push_back("up " + std::to_string(joystick->Horizontal())); };

    DragBy(joystick, {50, 0});
    EXPECT_TRUE(Near(joystick->Handle()->anchoredPosition(), {25, 0}));
    engine::PointerEventData up;
    joystick->OnPointerUp(up);
    EXPECT_TRUE(Near(joystick->Direction(), {0, 0}));
    EXPECT_TRUE(Near(joystick->Handle()->anchoredPosition(), {0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"down 0.000000", "drag 0.500000", "up 0.000000"}));
}

TEST_F(JoystickTest, DynamicRingAppearsUnderTheFingerAndFollowsPastTheThreshold) {
    auto* joystick = MakeJoystick<CustomDynamicJoystick>(nullptr);
    joystick->SetMoveThreshold(-1);
    EXPECT_FLOAT_EQ(joystick->MoveThreshold(), 1);
    joystick->SetUp();
    engine::GameObject* ring = joystick->Background()->gameObject();
    EXPECT_FALSE(ring->activeSelf());

    // Landing 60 px right of the joystick's centre puts the ring there, with no deflection.
    engine::PointerEventData data;
    data.position = kCentre + Vector2(60, 0);
    int downs = 0;
    joystick->onPointerDown += [&](engine::PointerEventData&) { ++downs; };
    joystick->OnPointerDown(data);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(Near(joystick->Background()->anchoredPosition(), {60, 0}));
    EXPECT_TRUE(Near(joystick->Direction(), {0, 0}));

    // Half a radius up: inside the threshold, the ring stays.
    data.position = kCentre + Vector2(60, 50);
    joystick->OnDrag(data);
    EXPECT_TRUE(Near(joystick->Direction(), {0, 0.5f}));
    EXPECT_TRUE(Near(joystick->Background()->anchoredPosition(), {60, 0}));

    // Two and a half radii up: the ring moves by (2.5 - 1) radii toward the thumb.
    data.position = kCentre + Vector2(60, 250);
    joystick->OnDrag(data);
    EXPECT_TRUE(Near(joystick->Direction(), {0, 1}));
    EXPECT_TRUE(Near(joystick->Background()->anchoredPosition(), {60, 150}));

    joystick->OnPointerUp(data);
    EXPECT_FALSE(ring->activeSelf());
    EXPECT_TRUE(Near(joystick->Direction(), {0, 0}));
}

}  // namespace
}  // namespace inputtest

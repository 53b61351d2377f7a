// Keys, axes, touches and focus as game code sees them from inside a frame of the loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"

namespace engine {
namespace {

// Runs a check in Update, where game code reads input.
class Probe : public Behaviour {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        RegisterInputTypes();
        probe = GameObject::Create("Probe")->AddComponent<Probe>();
    }

    // Steps one frame and returns what Update saw through `read`.
    template <class T>
    T Frame(const std::function<T()>& read, float dt = 0.1f) {
        T seen{};
        probe->onUpdate = [&] { seen = read(); };
        loop.Step(dt);
        probe->onUpdate = nullptr;
        return seen;
    }

    Loop loop;
    Probe* probe = nullptr;
};

std::string KeyState(KeyCode k) {
    std::string s;
    s += Input::GetKey(k) ? 'H' : '-';
    s += Input::GetKeyDown(k) ? 'D' : '-';
    s += Input::GetKeyUp(k) ? 'U' : '-';
    return s;
}

TEST_F(InputTest, KeyDownAndUpLastExactlyTheFrameTheyArrive) {
    std::function<std::string()> read = [] { return KeyState(KeyCode::Space); };
    InputFeed::KeyDown(KeyCode::Space);
    EXPECT_EQ(Frame(read), "HD-");
    EXPECT_EQ(Frame(read), "H--");
    InputFeed::KeyDown(KeyCode::Space);  // a repeat while held is not a new press
    EXPECT_EQ(Frame(read), "H--");
    InputFeed::KeyUp(KeyCode::Space);
    EXPECT_EQ(Frame(read), "--U");
    EXPECT_EQ(Frame(read), "---");
    // Pressed and released between two frames: seen as down and up once, never held.
    InputFeed::KeyDown(KeyCode::Space);
    InputFeed::KeyUp(KeyCode::Space);
    EXPECT_EQ(Frame(read), "-DU");
    EXPECT_EQ(Frame(read), "---");
}

TEST_F(InputTest, FixedStepsOfTheNextFrameDoNotSeeAnOldPress) {
    class FixedProbe : public Behaviour {
    public:
        int downs = 0;
        void FixedUpdate() override { downs += Input::GetKeyDown(KeyCode::Space) ? 1 : 0; }
    };
    auto* fixed = GameObject::Create("Fixed")->AddComponent<FixedProbe>();
    InputFeed::KeyDown(KeyCode::Space);
    loop.Step(0.1f);  // the press arrives after this frame's fixed steps
    loop.Step(0.1f);  // five fixed steps, after the frame of the press
    EXPECT_EQ(fixed->downs, 0);
}

TEST_F(InputTest, MouseButtonsAreKeysAndFollowThePointer) {
    InputFeed::PointerDown(kMouseRight, {10, 20});
    std::function<std::string()> read = [] {
        return std::to_string(Input::GetMouseButtonDown(1)) + std::to_string(Input::GetMouseButton(0)) +
               std::to_string(static_cast<int>(Input::mousePosition().x)) + std::to_string(Input::anyKey());
    };
    EXPECT_EQ(Frame(read), "10101");
    InputFeed::PointerMove(kMouseLeft, {30, 40});  // hovering moves the same mouse
    InputFeed::PointerUp(kMouseRight, {30, 40});
    EXPECT_EQ(Frame(read), "00300");
}

TEST_F(InputTest, AxesSmoothTowardsTheKeysAndSnapOnReversal) {
    std::function<float()> axis = [] { return Input::GetAxis("Horizontal"); };
    std::function<float()> raw = [] { return Input::GetAxisRaw("Horizontal"); };
    InputFeed::KeyDown(KeyCode::D);
    EXPECT_NEAR(Frame(axis, 0.1f), 0.3f, 1e-5f);  // sensitivity 3 per second
    EXPECT_NEAR(Frame(axis, 0.1f), 0.6f, 1e-5f);
    EXPECT_NEAR(Frame(axis, 0.5f), 1.0f, 1e-5f);  // never past 1
    // Reversing jumps to 0 first, then moves towards the new side.
    InputFeed::KeyUp(KeyCode::D);
    InputFeed::KeyDown(KeyCode::LeftArrow);
    EXPECT_NEAR(Frame(axis, 0.1f), -0.3f, 1e-5f);
    EXPECT_EQ(Frame(raw, 0.1f), -1.0f);
    // Released: gravity 3 per second back to 0.
    InputFeed::KeyUp(KeyCode::LeftArrow);
    EXPECT_NEAR(Frame(axis, 0.1f), -0.3f, 1e-5f);
    EXPECT_NEAR(Frame(axis, 0.1f), 0.0f, 1e-5f);
    // Both directions held cancel out.
    InputFeed::KeyDown(KeyCode::A);
    InputFeed::KeyDown(KeyCode::RightArrow);
    EXPECT_EQ(Frame(raw), 0.0f);
    EXPECT_EQ(Frame(axis), 0.0f);
    // The vertical axis has its own keys.
    InputFeed::KeyDown(KeyCode::W);
    EXPECT_EQ(Frame<float>([] { return Input::GetAxisRaw("Vertical"); }), 1.0f);
}

TEST_F(InputTest, AxesMoveInRealTimeWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    InputFeed::KeyDown(KeyCode::UpArrow);
    EXPECT_NEAR(Frame<float>([] { return Input::GetAxis("Vertical"); }, 0.1f), 0.3f, 1e-5f);
}

TEST_F(InputTest, ControllerSticksDriveTheAxesWhenPushedFurtherThanTheKeys) {
    auto raw = [](const char* axis) { return [axis] { return Input::GetAxisRaw(axis); }; };
    InputFeed::GamepadAxisMoved(GamepadAxis::LeftX, -0.4f);
    EXPECT_FLOAT_EQ(Frame<float>(raw("Horizontal")), -0.4f);
    InputFeed::KeyDown(KeyCode::D);
    EXPECT_FLOAT_EQ(Frame<float>(raw("Horizontal")), 1.0f)
        << "a held key is further than a part-pushed stick";
    InputFeed::KeyUp(KeyCode::D);
    InputFeed::GamepadAxisMoved(GamepadAxis::LeftY, 7.0f);  // out of range: clamped
    InputFeed::GamepadAxisMoved(GamepadAxis::RightX, 0.5f);
    EXPECT_FLOAT_EQ(Frame<float>(raw("Vertical")), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Look Horizontal"), 0.5f) << "the look follows the stick at once";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.4f);
    // Losing focus lets go of the sticks as of the keys.
    InputFeed::SetFocus(false);
    EXPECT_FLOAT_EQ(Frame<float>(raw("Vertical")), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightX), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Look Horizontal"), 0.0f);
    // Buttons are keys of their own.
    InputFeed::SetFocus(true);
    InputFeed::KeyDown(KeyCode::JoystickButton0);
    EXPECT_EQ(Frame<std::string>([] { return KeyState(KeyCode::JoystickButton0); }), "HD-");
    EXPECT_EQ(KeyCodeFromName("joystick button 5"), KeyCode::JoystickButton5);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndLogsOnce) {
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(log.Count("Unknown axis \"Jump\"", LogType::Error), 1);
}

TEST_F(InputTest, TouchesReportPhasesAndDeltasPerFrame) {
    std::function<std::string()> read = [] {
        std::string s;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            s += std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + ":" +
                 std::to_string(static_cast<int>(t.deltaPosition.x)) + " ";
        }
        return s;
    };
    InputFeed::PointerDown(3, {100, 100});
    EXPECT_EQ(Frame(read), "3:0:0 ");  // Began
    InputFeed::PointerDown(7, {5, 5});
    InputFeed::PointerMove(3, {110, 100});
    InputFeed::PointerMove(3, {125, 100});
    EXPECT_EQ(Frame(read), "3:1:25 7:0:0 ");  // moves of one frame add up
    EXPECT_EQ(Frame(read), "3:2:0 7:2:0 ");   // Stationary
    InputFeed::PointerUp(3, {125, 100});
    EXPECT_EQ(Frame(read), "3:3:0 7:2:0 ");  // Ended, shown for its frame
    EXPECT_EQ(Frame(read), "7:2:0 ");
}

TEST_F(InputTest, FirstFingerDrivesTheMouseWhenSimulated) {
    InputFeed::PointerDown(0, {50, 60});
    EXPECT_TRUE(Frame<bool>([] { return Input::GetMouseButtonDown(0) && Input::mousePosition().y == 60; }));
    InputFeed::PointerUp(0, {50, 60});
    EXPECT_TRUE(Frame<bool>([] { return Input::GetMouseButtonUp(0); }));
    // Only the touch is a pointer event; the simulated mouse is not repeated.
    InputFeed::PointerDown(0, {1, 1});
    EXPECT_EQ(Frame<int>([] { return static_cast<int>(InputFeed::FramePointerEvents().size()); }), 1);
}

TEST_F(InputTest, LosingFocusReleasesEverythingHeld) {
    InputFeed::KeyDown(KeyCode::D);
    InputFeed::PointerDown(4, {10, 10});
    InputFeed::PointerDown(kMouseLeft, {20, 20});
    loop.Step(0.5f);
    loop.SetApplicationFocus(false);
    struct Seen {
        bool keyUp = false, keyHeld = true, mouseHeld = true;
        float axis = 1;
        TouchPhase phase = TouchPhase::Began;
        int cancels = 0;
    };
    const Seen seen = Frame<Seen>([] {
        Seen s;
        s.keyUp = Input::GetKeyUp(KeyCode::D);
        s.keyHeld = Input::GetKey(KeyCode::D);
        s.mouseHeld = Input::GetMouseButton(0);
        s.axis = Input::GetAxis("Horizontal");
        if (Input::touchCount() > 0) s.phase = Input::GetTouch(0).phase;
        for (const PointerEvent& e : InputFeed::FramePointerEvents())
            s.cancels += e.type == PointerEventType::Cancel ? 1 : 0;
        return s;
    });
    EXPECT_TRUE(seen.keyUp);
    EXPECT_FALSE(seen.keyHeld);
    EXPECT_FALSE(seen.mouseHeld);
    EXPECT_EQ(seen.axis, 0.0f);
    EXPECT_EQ(seen.phase, TouchPhase::Canceled);
    EXPECT_EQ(seen.cancels, 2);  // the finger and the mouse button
    EXPECT_FALSE(Input::hasFocus());
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ResetOfTheLoopForgetsHeldKeys) {
    InputFeed::KeyDown(KeyCode::Escape);
    loop.Step();
    loop.Reset();  // also destroys the probe
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    probe = GameObject::Create("Probe")->AddComponent<Probe>();
    InputFeed::KeyDown(KeyCode::Escape);
    EXPECT_EQ(Frame<std::string>([] { return KeyState(KeyCode::Escape); }), "HD-");
}

TEST(KeyCodeNames, RoundTripForSettings) {
    for (KeyCode k :
         {KeyCode::Space, KeyCode::A, KeyCode::Alpha7, KeyCode::LeftShift, KeyCode::F12, KeyCode::Mouse2})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    EXPECT_EQ(KeyCodeFromName("Left Shift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyCodeFromName("no such key"), KeyCode::None);
}

}  // namespace
}  // namespace engine

// What the game reads from keys, mouse, touches and the named axes during a frame. The state is
// applied once per frame at the loop's Input phase (see InputFeed.h), so "down this frame" and
// "up this frame" hold for exactly the frame in which the event arrived.
#pragma once

#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The analog axes of a game controller's sticks, in -1..1 with up and right positive.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, Count };

// A named axis driven by two pairs of keys (and optionally a controller stick axis), smoothed as engines do
// by default: the value moves towards the pressed direction by `sensitivity` per second and back to 0 by
// `gravity` per second; with `snap`, pressing the opposite direction jumps to 0 first.
struct AxisSettings {
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    float sensitivity = 3;  // [units/s] towards the target, > 0
    float gravity = 3;      // [units/s] back to 0 when no key is held, >= 0
    float dead = 0.001f;    // |value| below this reads as 0, >= 0
    bool snap = true;
    bool invert = false;
    // A controller stick axis that also drives this axis; it wins over the keys when pushed
    // further than they are (Count: none).
    GamepadAxis gamepad = GamepadAxis::Count;
};

class Input {
public:
    // Keys and mouse buttons: held now / went down this frame / went up this frame. A key pressed
    // and released within one frame reads as down and up in that frame but never as held.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // button 0 is left, 1 right, 2 middle; other values read as not pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Any key or mouse button held / gone down this frame.
    static bool anyKey();
    static bool anyKeyDown();

    // [px], origin bottom-left of the screen; z is always 0.
    static Vector3 mousePosition();
    // Wheel movement this frame (y positive away from the user).
    static Vector2 mouseScrollDelta();

    // Smoothed value in -1..1 of the axis "Horizontal" (left/right arrows, a/d, the left stick),
    // "Vertical" (down/up arrows, s/w, the left stick), "Look Horizontal" / "Look Vertical" (the
    // right stick), or of an axis added with DefineAxis. An unknown name logs one error
    // line per name and reads 0.
    static float GetAxis(std::string_view axisName);
    // -1, 0 or 1 from the keys held now, without smoothing (both directions held: 0), or the
    // stick's value when it is pushed further.
    static float GetAxisRaw(std::string_view axisName);
    // A controller stick axis as of this frame (0 when no controller is connected).
    static float GetGamepadAxis(GamepadAxis axis);
    // Adds or replaces a named axis (key bindings are settings).
    static void DefineAxis(std::string name, const AxisSettings& settings);
    // Every axis reads 0 until its keys change again.
    static void ResetInputAxes();

    // Fingers down this frame plus those lifted this frame, ordered by when they went down.
    static int touchCount();
    // Out of range: a logged error and a default Touch.
    static Touch GetTouch(int index);
    static bool touchSupported();
    static void SetTouchSupported(bool value);
    // While on (the default), the first finger also drives the mouse position and button 0, as
    // engines do, so mouse-only code works on a phone.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);

    // False after focus was lost, until it comes back.
    static bool hasFocus();
};

}  // namespace engine

// How events reach the input layer: the window backend (and tests) push key and pointer events
// as they happen; the loop's Input phase applies them in arrival order, once per frame.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PointerEvent.h"
#include "engine/math/Vector2.h"

namespace engine {

// Pointer ids follow PointerEvent.h: touches >= 0, the mouse buttons kMouseLeft/Right/Middle.
// A PointerMove of any mouse id moves the mouse (also with no button held: hovering).
//
// Losing focus releases everything held at the moment it is applied: every held key reads as
// up that frame, every touch ends as Canceled and every held pointer produces a Cancel event,
// so nothing stays pressed while the app is in the background. The axes and sticks drop to 0 at
// once.
//
// Loop integration: Install() adds the hooks (the Input phase applies the queue before the UI
// handles pointers; FrameEnd closes the frame; the loop's Reset clears all state) and follows
// Application::focusChanged. Every feed call installs them if needed.
// One event as it was pushed, for an observer that records a session.
struct FedEvent {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Scroll, GamepadAxis };
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;            // KeyDown, KeyUp
    int pointerId = 0;                      // Pointer*
    Vector2 position;                       // Pointer*: [px]; Scroll: the delta
    GamepadAxis axis = GamepadAxis::LeftX;  // GamepadAxis
    float value = 0;                        // GamepadAxis: -1..1
};

class InputFeed {
public:
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void PointerDown(int pointerId, Vector2 position);
    static void PointerMove(int pointerId, Vector2 position);
    static void PointerUp(int pointerId, Vector2 position);
    static void Scroll(Vector2 delta);
    // A controller stick axis moved to `value` (-1..1, up and right positive; values past the
    // range are clamped). Buttons arrive as KeyDown/KeyUp of the JoystickButton key codes.
    static void GamepadAxisMoved(GamepadAxis axis, float value);
    static void SetFocus(bool focused);

    // The Input phase: ends the previous frame, applies the queued events in order and advances
    // the axes by `unscaledDeltaTime` [s] (axes move in real time, also while the game is paused).
    static void BeginFrame(float unscaledDeltaTime);
    // Clears the "this frame" state (downs, ups, deltas, ended touches, pointer events).
    static void EndFrame();

    // Pointer events applied by the latest BeginFrame, in arrival order, including the Cancel
    // events of a focus loss. Touches simulated as mouse are not repeated here.
    static const std::vector<PointerEvent>& FramePointerEvents();

    // Events pushed but not yet applied.
    static int PendingEventCount();

    // Sees every accepted key, pointer, scroll and stick event as it is pushed (focus changes are
    // Application's to report); one observer at a time, empty to stop. Kept across Reset.
    static void SetObserver(std::function<void(const FedEvent&)> observer);

    static void Install();
    // Forgets all state and queued events; axes return to their defaults (the loop's Reset).
    static void Reset();
};

// The engine's registration entry for this module: installs the loop hooks (the module has no
// component classes).
void RegisterInputTypes();

}  // namespace engine

// A pointer event of the current frame, in the order it arrived: what the EventSystem replays to
// the UI so that a press and a release within one frame still make a click.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class PointerEventType {
    Down,
    Move,
    Up,
    Cancel  // released by the system (focus lost): like Up, but never a click
};

// Pointer ids: touches use their finger id (>= 0); the mouse uses kMouseLeft, kMouseRight and
// kMouseMiddle (all three share the mouse position).
inline constexpr int kMouseLeft = -1;
inline constexpr int kMouseRight = -2;
inline constexpr int kMouseMiddle = -3;

inline constexpr bool IsMousePointer(int pointerId) {
    return pointerId < 0;
}

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    int pointerId = kMouseLeft;
    Vector2 position;  // [px], origin bottom-left of the screen
};

}  // namespace engine

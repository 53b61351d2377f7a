// The keys and mouse buttons the input layer knows, and their names for settings files.
#pragma once

#include <string_view>

namespace engine {

enum class KeyCode {
    None = 0,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,  // left button
    Mouse1,  // right button
    Mouse2,  // middle button
    // Game-controller buttons (SDL's game-controller layout, Xbox names).
    JoystickButton0,  // A (south)
    JoystickButton1,  // B (east)
    JoystickButton2,  // X (west)
    JoystickButton3,  // Y (north)
    JoystickButton4,  // left shoulder
    JoystickButton5,  // right shoulder
    JoystickButton6,  // back
    JoystickButton7,  // start
    Count             // number of codes; not a key
};

// Lower-case names as settings spell them: "a", "1", "space", "left", "left shift", "f5",
// "mouse 0". Unknown names give KeyCode::None.
std::string_view KeyCodeName(KeyCode key);
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace engine

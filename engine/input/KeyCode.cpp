/*
 * Translates between key codes and their lower-case text names through one constant table indexed
 * by the numeric value of the code. KeyCodeName reads the table directly by index, while
 * KeyCodeFromName lowers its input and searches the same table, so a name produced by the first is
 * understood by the second and leads back to the same key. The exception is "none", which is both
 * the name for codes out of range and the name that the search treats as not found. There is no
 * mutable state, so calls do not depend on each other or on any order.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// The position of a name is the value of its KeyCode, so the entries must follow the order of the
// enum: the entry at index 5, "space", names the code with value 5. A key inserted in the middle
// of the enum needs its name at the same place here, or the names after it shift to the wrong
// keys. Too many names do not compile, but too few do: the tail is then filled with empty views,
// and an empty name would match the first of them. Names must be lower case, because the search
// lowers its input but not the table.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kNames = {"none",
                                                                                   "backspace",
                                                                                   "tab",
                                                                                   "return",
                                                                                   "escape",
                                                                                   "space",
                                                                                   "delete",
                                                                                   "insert",
                                                                                   "home",
                                                                                   "end",
                                                                                   "page up",
                                                                                   "page down",
                                                                                   "up",
                                                                                   "down",
                                                                                   "right",
                                                                                   "left",
                                                                                   "0",
                                                                                   "1",
                                                                                   "2",
                                                                                   "3",
                                                                                   "4",
                                                                                   "5",
                                                                                   "6",
                                                                                   "7",
                                                                                   "8",
                                                                                   "9",
                                                                                   "a",
                                                                                   "b",
                                                                                   "c",
                                                                                   "d",
                                                                                   "e",
                                                                                   "f",
                                                                                   "g",
                                                                                   "h",
                                                                                   "i",
                                                                                   "j",
                                                                                   "k",
                                                                                   "l",
                                                                                   "m",
                                                                                   "n",
                                                                                   "o",
                                                                                   "p",
                                                                                   "q",
                                                                                   "r",
                                                                                   "s",
                                                                                   "t",
                                                                                   "u",
                                                                                   "v",
                                                                                   "w",
                                                                                   "x",
                                                                                   "y",
                                                                                   "z",
                                                                                   "-",
                                                                                   "=",
                                                                                   ",",
                                                                                   ".",
                                                                                   "/",
                                                                                   "left shift",
                                                                                   "right shift",
                                                                                   "left ctrl",
                                                                                   "right ctrl",
                                                                                   "left alt",
                                                                                   "right alt",
                                                                                   "f1",
                                                                                   "f2",
                                                                                   "f3",
                                                                                   "f4",
                                                                                   "f5",
                                                                                   "f6",
                                                                                   "f7",
                                                                                   "f8",
                                                                                   "f9",
                                                                                   "f10",
                                                                                   "f11",
                                                                                   "f12",
                                                                                   "mouse 0",
                                                                                   "mouse 1",
                                                                                   "mouse 2",
                                                                                   "joystick button 0",
                                                                                   "joystick button 1",
                                                                                   "joystick button 2",
                                                                                   "joystick button 3",
                                                                                   "joystick button 4",
                                                                                   "joystick button 5",
                                                                                   "joystick button 6",
                                                                                   "joystick button 7"};

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// need not copy it. This gives the canonical spelling: a key looked up as "Left Shift" comes back
// as "left shift".
std::string_view KeyCodeName(KeyCode key) {
    // The enum is scoped and does not convert to a number by itself. An int also lets the range
    // test below catch negative values.
    const int i = static_cast<int>(key);
    // A KeyCode can hold a number outside the list, for example after a cast from a stored
    // integer, and operator[] of std::array does not check its index. Count itself is also out of
    // range, being one past the last name. All such values read as "none" instead of reaching
    // beyond the table.
    if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return kNames[0];
    return kNames[i];
}

// Case is ignored, but the spelling must otherwise match exactly: "F1" and "Left Shift" are found,
// while " f1" or "left  shift" with two spaces are not. Callers have to trim the name first, as
// the script parser does. An unknown or empty name gives None, which callers can test as the
// failure value.
KeyCode KeyCodeFromName(std::string_view name) {
    // The view may point at text that must not change, so the lowering works on a copy.
    std::string lower(name);
    // std::tolower is undefined for negative values other than EOF, and a plain char can be
    // negative for bytes from 0x80 up, hence the cast to unsigned char before the call.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The search starts at 1 to pass over "none", which then ends in the same None as an unknown
    // name. It is a linear scan with string compares, fit for reading settings and scripts rather
    // than for use on each key event. If two entries were ever spelled alike, the lower code would
    // win and the other could not be reached by name.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        if (kNames[i] == lower) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

}  // namespace engine

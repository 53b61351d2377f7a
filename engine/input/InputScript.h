// Input scripts: plain-text files of timed lines that play a session without a person, through
// the same input feed as the window. Parsing is strict and complete before anything runs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

// One command per line; blank lines and lines starting with '#' are skipped. Every line runs
// when the one before it has run and its wait is over:
//   wait S                     S seconds of game time (scaled: it stands still while paused)
//   wait-real S                S seconds of real time
//   wait-frames N              N frames: the lines after it run N frames later, counted as the
//                              loop's frames (a recorded session places its events with it)
//   key down NAME | key up NAME            NAME as settings spell keys: "space", "w", "left shift"
//   pointer down|move|up ID X Y            ID: a finger number 0..9, "mouse" (the left button),
//                                          "mouse-right" or "mouse-middle"; X, Y screen pixels
//                                          from the bottom-left corner
//   scroll DX DY                           a scroll of the mouse wheel or touchpad
//   axis left-x|left-y|right-x|right-y V   a controller stick axis moved to V (-1..1)
//   tap PATH                   a press and release at the centre of the UI element at the scene
//                              path PATH ("Game Input/Boosters/Jetpack"), the rest of the line
//   NAME ARGS...               a command the application adds (InputScriptCommands)
// S is a number of seconds from 0 to 86400; X and Y are numbers from -100000 to 100000.
struct InputScriptStep {
    enum class Kind {
        Wait,
        WaitRealtime,
        WaitFrames,
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        Scroll,
        GamepadAxis,
        Tap,
        Command
    };
    Kind kind = Kind::Wait;
    int line = 0;          // 1-based line of the file
    float seconds = 0;     // Wait, WaitRealtime
    long long frames = 0;  // WaitFrames, 0..10000000
    KeyCode key = KeyCode::None;
    int pointerId = 0;                      // PointerEvent.h ids
    Vector2 position;                       // [px]; Scroll: the delta
    GamepadAxis axis = GamepadAxis::LeftX;  // GamepadAxis
    float value = 0;                        // GamepadAxis, -1..1
    std::string text;                       // Tap: the path; Command: its name
    std::vector<std::string> args;          // Command: the words after the name
};

struct InputScript {
    std::string file;  // as named in errors
    std::vector<InputScriptStep> steps;
};

// The application's commands: a name and a check of its words, which returns the reason for
// bad ones. A check must not touch the game: scripts are checked before the run starts.
using InputScriptCommandCheck = std::function<Status(const std::vector<std::string>& args)>;
using InputScriptCommands = std::map<std::string, InputScriptCommandCheck, std::less<>>;

// The script, or "FILE:LINE: reason" for the first bad line (an unknown command, a missing or
// malformed value). Never throws, whatever the text.
Result<InputScript> ParseInputScript(std::string_view text, const std::string& file,
                                     const InputScriptCommands& commands);
// Reads and parses a file; a missing or unreadable file is "FILE: reason". Files above 1 MiB are
// refused.
Result<InputScript> LoadInputScript(const std::string& path, const InputScriptCommands& commands);

// Plays a parsed script. Call Advance once per frame before the loop steps, so the events it
// pushes are applied in that frame's Input phase as the window's are.
class InputScriptRunner {
public:
    // Runs an application command: true when done, false for "not done yet" (the same step runs
    // again next frame and the lines after it wait), or the reason the run must stop.
    using CommandHandler = std::function<Result<bool>(const InputScriptStep& step)>;
    // Finds the screen point of a UI element by its scene path; false when there is none.
    using ElementLocator = std::function<bool(const std::string& path, Vector2& screenPoint)>;

    InputScriptRunner(InputScript script, CommandHandler commands, ElementLocator locator);

    // Runs every step that is due now.
    void Advance();
    bool Finished() const { return next >= script.steps.size(); }
    // True once a step failed (a tap on an element that is not there, a command's reason); the
    // run stops there.
    bool Failed() const { return !failure.empty(); }
    const std::string& Failure() const { return failure; }
    const InputScript& Script() const { return script; }

private:
    bool RunStep(const InputScriptStep& step);

    InputScript script;
    CommandHandler commands;
    ElementLocator locator;
    std::size_t next = 0;
    bool waiting = false;
    double waitEnd = 0;  // game or real time [s], or frame count, at which the current wait ends
    std::string failure;
};

}  // namespace engine

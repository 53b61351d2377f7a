/*
 * Turns script text into a list of steps and then plays them into InputFeed. Parsing cuts the text
 * into lines, and one LineParser per line splits off the first word, checks the values and fills a
 * step; the first bad line ends parsing, so no partial script is returned. At run time Advance
 * walks the steps by index, handles the waits itself and hands the others to RunStep, which pushes
 * input events or calls the application's locator and command handler. A step that is not done
 * keeps the index where it is, so the next Advance call meets it again.
 */
#include "engine/input/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/input/PointerEvent.h"

namespace engine {

namespace {

constexpr std::size_t MaxScriptBytes = 1 << 20;
constexpr std::size_t MaxLineBytes = 4096;
constexpr double MaxSeconds = 86400;
constexpr double MaxCoordinate = 100000;
constexpr double MaxFrames = 10000000;
constexpr int MaxFinger = 9;

// Newline is left out because ParseInputScript has already split on it; '\r' is in, so lines
// ending in CRLF parse like plain ones.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The first word of `rest`, which then holds what follows it (trimmed).
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    // The remainder keeps its inner spaces, so "down left shift" gives "down" and leaves "left
    // shift" whole for the caller.
    rest = Trim(rest.substr(end));
    return word;
}

std::vector<std::string> Words(std::string_view rest) {
    std::vector<std::string> words;
    // An empty word means the text is used up, which makes blank input an empty list. The words
    // are copied, so they do not depend on the script text.
    for (std::string_view w = NextWord(rest); !w.empty(); w = NextWord(rest)) words.emplace_back(w);
    return words;
}

// Accepts text only if all of it is one finite number within min..max, both included. "1.5x" fails
// because strtod stops before the x, and "nan" fails the finite test. The empty test is needed
// because strtod would read nothing, stop at the end and pass as 0. `out` may be overwritten even
// when the result is false.
bool ParseNumber(std::string_view text, double min, double max, double& out) {
    if (text.empty() || text.size() > 64) return false;
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so a value left by an earlier call
    // would reject a good number.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out) && out >= min && out <= max;
}

// Printable form of a word for an error line: control characters become '?', long words are cut.
std::string Shown(std::string_view word) {
    std::string out;
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and turning
    // into '?' where char is signed.
    for (char c : word.substr(0, 60)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (word.size() > 60) out += "...";
    return "\"" + out + "\"";
}

class LineParser {
public:
    LineParser(const std::string& file, int line) : file(file), line(line) {}

    Status Fail(const std::string& reason) const {
        return Status::Fail(file + ":" + std::to_string(line) + ": " + reason);
    }

    // Built-in names are tried before the application's commands, so a command registered under a
    // built-in name such as "tap" is not reached. The step gets its line number first, because the
    // runner needs it for failures during play.
    Status Parse(std::string_view text, const InputScriptCommands& commands, InputScriptStep& step) {
        step.line = line;
        std::string_view rest = text;
        const std::string_view name = NextWord(rest);
        if (name == "wait" || name == "wait-real") {
            step.kind = name == "wait" ? InputScriptStep::Kind::Wait : InputScriptStep::Kind::WaitRealtime;
            return Seconds(name, rest, step);
        }
        if (name == "wait-frames") {
            const std::vector<std::string> words = Words(rest);
            double frames = 0;
            // The count is tested first so that words[0] exists when it is read. "1e3" passes as
            // 1000, while "2.5" differs from its floor and is refused.
            if (words.size() != 1 || !ParseNumber(words[0], 0, MaxFrames, frames) ||
                frames != std::floor(frames))
                return Fail("wait-frames takes one whole number of frames from 0 to 10000000");
            step.kind = InputScriptStep::Kind::WaitFrames;
            step.frames = static_cast<long long>(frames);
            return Ok();
        }
        if (name == "scroll") {
            const std::vector<std::string> words = Words(rest);
            double x = 0, y = 0;
            if (words.size() != 2 || !ParseNumber(words[0], -MaxCoordinate, MaxCoordinate, x) ||
                !ParseNumber(words[1], -MaxCoordinate, MaxCoordinate, y))
                return Fail("scroll takes two numbers from -100000 to 100000 (X and Y)");
            step.kind = InputScriptStep::Kind::Scroll;
            step.position = Vector2(static_cast<float>(x), static_cast<float>(y));
            return Ok();
        }
        if (name == "axis") {
            const std::vector<std::string> words = Words(rest);
            static constexpr const char* names[] = {"left-x", "left-y", "right-x", "right-y"};
            int axis = -1;
            // With a wrong word count the loop does not run and axis stays -1, which also keeps
            // the test below from reading a missing words[1].
            for (int i = 0; i < 4 && words.size() == 2; ++i)
                if (words[0] == names[i]) axis = i;
            double v = 0;
            if (axis < 0 || !ParseNumber(words[1], -1, 1, v))
                return Fail("axis takes left-x, left-y, right-x or right-y, then a value from -1 to 1");
            step.kind = InputScriptStep::Kind::GamepadAxis;
            // The position in `names` is the enum value, so both must keep the same order:
            // "right-x" is index 2, which is RightX.
            step.axis = static_cast<GamepadAxis>(axis);
            step.value = static_cast<float>(v);
            return Ok();
        }
        if (name == "key") return Key(rest, step);
        if (name == "pointer") return Pointer(rest, step);
        if (name == "tap") {
            if (rest.empty()) return Fail("tap needs the scene path of a UI element");
            step.kind = InputScriptStep::Kind::Tap;
            // The path is taken whole instead of as words, since element names may contain spaces.
            step.text = std::string(rest);
            return Ok();
        }
        auto command = commands.find(name);
        if (command == commands.end()) return Fail("unknown command " + Shown(name));
        step.kind = InputScriptStep::Kind::Command;
        step.text = std::string(name);
        step.args = Words(rest);
        // A command registered with an empty check accepts any words.
        Status checked = command->second ? command->second(step.args) : Ok();
        if (!checked) return Fail(std::string(name) + ": " + checked.error());
        return Ok();
    }

private:
    Status Seconds(std::string_view name, std::string_view rest, InputScriptStep& step) {
        const std::vector<std::string> words = Words(rest);
        double seconds = 0;
        // `rest` was passed to Words by value and is still complete here, so the error can quote
        // everything after the name; with no words the quote is left out.
        if (words.size() != 1 || !ParseNumber(words[0], 0, MaxSeconds, seconds))
            return Fail(std::string(name) + " takes one number of seconds from 0 to 86400" +
                        (words.empty() ? std::string() : ", not " + Shown(rest)));
        step.seconds = static_cast<float>(seconds);
        return Ok();
    }

    Status Key(std::string_view rest, InputScriptStep& step) {
        const std::string_view action = NextWord(rest);
        if (action == "down") {
            step.kind = InputScriptStep::Kind::KeyDown;
        } else if (action == "up") {
            step.kind = InputScriptStep::Kind::KeyUp;
        } else {
            return Fail("key takes \"down\" or \"up\", then a key name, not " + Shown(action));
        }
        if (rest.empty()) return Fail("key " + std::string(action) + " needs a key name");
        // Key names may contain spaces, so the whole remainder is looked up. None doubles as the
        // "not found" answer, which means "none" itself is refused as a key.
        step.key = KeyCodeFromName(rest);
        if (step.key == KeyCode::None) return Fail("unknown key " + Shown(rest));
        return Ok();
    }

    Status Pointer(std::string_view rest, InputScriptStep& step) {
        const std::vector<std::string> words = Words(rest);
        if (words.size() != 4)
            return Fail("pointer takes down|move|up, a pointer (0-9 or mouse), then X and Y");
        if (words[0] == "down") {
            step.kind = InputScriptStep::Kind::PointerDown;
        } else if (words[0] == "move") {
            step.kind = InputScriptStep::Kind::PointerMove;
        } else if (words[0] == "up") {
            step.kind = InputScriptStep::Kind::PointerUp;
        } else {
            return Fail("pointer takes down, move or up, not " + Shown(words[0]));
        }
        double id = 0;
        if (words[1] == "mouse") {
            step.pointerId = kMouseLeft;
        } else if (words[1] == "mouse-right") {
            step.pointerId = kMouseRight;
        } else if (words[1] == "mouse-middle") {
            // The length test limits this to a single digit; without it ParseNumber would also
            // take "05", "+1" or "1.5".
            step.pointerId = kMouseMiddle;
        } else if (words[1].size() == 1 && ParseNumber(words[1], 0, MaxFinger, id)) {
            step.pointerId = static_cast<int>(id);
        } else {
            return Fail("the pointer is a finger 0-9, \"mouse\", \"mouse-right\" or \"mouse-middle\", not " +
                        Shown(words[1]));
        }
        double x = 0, y = 0;
        if (!ParseNumber(words[2], -MaxCoordinate, MaxCoordinate, x) ||
            !ParseNumber(words[3], -MaxCoordinate, MaxCoordinate, y))
            return Fail("pointer X and Y are numbers of pixels from -100000 to 100000, not " +
                        Shown(words[2]) + " " + Shown(words[3]));
        step.position = Vector2(static_cast<float>(x), static_cast<float>(y));
        return Ok();
    }

    // A reference, so the file name must outlive the parser; ParseInputScript makes a new parser
    // for each line and drops it before returning.
    const std::string& file;
    int line;
};

}  // namespace

Result<InputScript> ParseInputScript(std::string_view text, const std::string& file,
                                     const InputScriptCommands& commands) {
    if (text.size() > MaxScriptBytes) return Result<InputScript>::Fail(file + ": larger than 1 MiB");
    InputScript script;
    script.file = file;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the numbers in errors match what
        // an editor shows.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        LineParser parser(file, lineNumber);
        // This limit and the NUL test come before trimming and the comment test, so they apply to
        // comment lines too.
        if (line.size() > MaxLineBytes)
            return Result<InputScript>::Fail(parser.Fail("line longer than 4096 bytes").error());
        if (line.find('\0') != std::string_view::npos)
            return Result<InputScript>::Fail(parser.Fail("a NUL byte in the line").error());
        line = Trim(line);
        // A '#' starts a comment only as the first character after trimming; later in a line it is
        // part of a word.
        if (line.empty() || line.front() == '#') continue;
        InputScriptStep step;
        Status parsed = parser.Parse(line, commands, step);
        if (!parsed) return Result<InputScript>::Fail(parsed.error());
        script.steps.push_back(std::move(step));
    }
    return script;
}

Result<InputScript> LoadInputScript(const std::string& path, const InputScriptCommands& commands) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<InputScript>::Fail(path + ": cannot be read (" + std::strerror(errno) + ")");
    std::string text;
    char buffer[8192];
    // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
    // test. A file of 10000 bytes gives 8192, then 1808, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested per block, so an oversized file is given up at most one buffer past the limit
        // instead of being loaded whole.
        if (text.size() > MaxScriptBytes) return Result<InputScript>::Fail(path + ": larger than 1 MiB");
    }
    if (in.bad()) return Result<InputScript>::Fail(path + ": read error");
    return ParseInputScript(text, path, commands);
}

InputScriptRunner::InputScriptRunner(InputScript script, CommandHandler commands, ElementLocator locator)
    : script(std::move(script)), commands(std::move(commands)), locator(std::move(locator)) {}

// Several steps can run in one call, up to the first wait that is still open, an unfinished
// command or a failure. Steps without a wait between them therefore push their events in the same
// frame.
void InputScriptRunner::Advance() {
    while (!Finished() && !Failed()) {
        const InputScriptStep& step = script.steps[next];
        if (step.kind == InputScriptStep::Kind::Wait || step.kind == InputScriptStep::Kind::WaitRealtime) {
            const double now = step.kind == InputScriptStep::Kind::Wait ? Time::timeAsDouble()
                                                                        : Time::unscaledTimeAsDouble();
            // The end is fixed when the wait is first reached and kept across calls. A 1.5 s wait
            // reached at 10.0 ends at 11.5, and a wait of 0 passes at once.
            if (!waiting) {
                waiting = true;
                waitEnd = now + step.seconds;
            }
            // A frame's time is a sum of frame durations: allow for its rounding.
            if (now < waitEnd - 1e-6) return;
            waiting = false;
            ++next;
            continue;
        }
        if (step.kind == InputScriptStep::Kind::WaitFrames) {
            const auto frame = static_cast<double>(Time::frameCount());
            if (!waiting) {
                // Reached at frame 100, a wait of 2 frames returns at 100 and 101 and goes on at
                // 102.
                waiting = true;
                waitEnd = frame + static_cast<double>(step.frames);
            }
            if (frame < waitEnd) return;
            waiting = false;
            ++next;
            continue;
        }
        // False means either a failure, after which Failed() stops later calls, or a command to
        // retry; `next` stays put in both cases.
        if (!RunStep(step)) return;
        ++next;
    }
}

// Returns true when the step is finished. A failure also fills `failure`, whose text is never
// empty, and that is what Failed() tests.
bool InputScriptRunner::RunStep(const InputScriptStep& step) {
    using Kind = InputScriptStep::Kind;
    switch (step.kind) {
        case Kind::KeyDown:
            InputFeed::KeyDown(step.key);
            return true;
        case Kind::KeyUp:
            InputFeed::KeyUp(step.key);
            return true;
        case Kind::PointerDown:
            InputFeed::PointerDown(step.pointerId, step.position);
            return true;
        case Kind::PointerMove:
            InputFeed::PointerMove(step.pointerId, step.position);
            return true;
        case Kind::PointerUp:
            InputFeed::PointerUp(step.pointerId, step.position);
            return true;
        case Kind::Scroll:
            InputFeed::Scroll(step.position);
            return true;
        case Kind::GamepadAxis:
            InputFeed::GamepadAxisMoved(step.axis, step.value);
            return true;
        case Kind::Tap: {
            Vector2 at;
            // The element is looked up when the step runs, so the tap lands where it is at that
            // moment. Without a locator each tap fails.
            if (!locator || !locator(step.text, at)) {
                failure = script.file + ":" + std::to_string(step.line) + ": no UI element on screen at \"" +
                          step.text + "\"";
                return false;
            }
            // Both events go into the same frame, so the button reads as down and up there but not
            // as held.
            InputFeed::PointerDown(kMouseLeft, at);
            InputFeed::PointerUp(kMouseLeft, at);
            return true;
        }
        case Kind::Command: {
            // Without a handler, commands count as done and the script goes on.
            if (!commands) return true;
            Result<bool> done = commands(step);
            if (!done) {
                failure =
                    script.file + ":" + std::to_string(step.line) + ": " + step.text + ": " + done.error();
                return false;
            }
            return *done;
        }
        // Advance deals with waits before calling this, so these cases just complete the switch.
        case Kind::Wait:
        case Kind::WaitRealtime:
        case Kind::WaitFrames:
            return true;
    }
    return true;
}

}  // namespace engine

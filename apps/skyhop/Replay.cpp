/*
 * Records a session as an input script and plays one back. SessionRecorder writes a header with
 * the seed, content version, frame rate, date and starting save, then hooks itself to input, web
 * requests and application events and writes each as a line, with the frames between them as
 * waits. LoadReplay reads the header and the web answers out of such a file in advance and leaves
 * the timed lines to a script runner. StartRecordOrReplay is the entry to both and has to run
 * before the game reads its save or draws random numbers. The texts are encoded so that each fits
 * in one word of a line.
 */
#include "apps/skyhop/Replay.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include <stdlib.h>

#include "apps/skyhop/GameScript.h"
#include "apps/skyhop/Options.h"
#include "apps/skyhop/StateHash.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/ManualClock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/input/PointerEvent.h"
#include "engine/net/WebRequest.h"
#include "kiln/datas/DateTime.h"

namespace skyhop {
namespace {

using engine::Result;
using engine::Status;

// Pieces of long text stay well below the script format's 4096-byte line limit.
constexpr std::size_t PieceBytes = 2048;
// Written by the recorder and compared as text by LoadReplay, which refuses other values; it has
// to change when the meaning of the lines does.
constexpr const char* FormatVersion = "1";

Status Refuse(const std::string& reason) {
    return Status::Fail(reason);
}

// Nine significant digits are enough to read a 32-bit float back unchanged: 0.1f is written as
// 0.100000001.
std::string Number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// Recordings hold this hash in place of the address. The zero-padded, lower-case form is the one
// IsHex16 accepts, and AnswerRequestsFrom hashes live addresses the same way to compare them.
std::string AddressHash(const std::string& url) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Fnv1a(url)));
    return buf;
}

// An empty name means that the script format cannot express this pointer, and the caller drops the
// event.
std::string PointerName(int id) {
    if (id == engine::kMouseLeft) return "mouse";
    if (id == engine::kMouseRight) return "mouse-right";
    if (id == engine::kMouseMiddle) return "mouse-middle";
    if (id >= 0 && id <= 9) return std::to_string(id);
    return {};
}

const char* AxisName(engine::GamepadAxis axis) {
    switch (axis) {
        case engine::GamepadAxis::LeftX:
            return "left-x";
        case engine::GamepadAxis::LeftY:
            return "left-y";
        case engine::GamepadAxis::RightX:
            return "right-x";
        case engine::GamepadAxis::RightY:
            return "right-y";
        case engine::GamepadAxis::Count:
            break;
    }
    return "left-x";
}

// Writes out only on success, so a caller's initial value survives a refusal. Twenty characters
// are enough for the longest value, -9223372036854775808.
bool ParseWhole(const std::string& text, long long min, long long max, long long& out) {
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < min || v > max) return false;
    out = v;
    return true;
}

bool IsHex16(const std::string& s) {
    return s.size() == 16 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The lines only a recording has; their checks run before the run starts.
engine::InputScriptCommands ReplayCommands() {
    // Starts from the commands of ordinary scripts and adds those of recordings. Each check sees
    // the words after the command when the file is loaded, which is why LoadReplay and
    // RunReplayCommand can index the arguments without counting them again.
    engine::InputScriptCommands commands = GameScriptCommands();
    auto one = [](const char* what) {
        return [what](const std::vector<std::string>& args) -> Status {
            if (args.size() != 1) return Refuse(std::string("takes ") + what);
            return engine::Ok();
        };
    };
    commands["replay"] = one("the format version");
    commands["seed"] = [](const std::vector<std::string>& args) -> Status {
        long long v = 0;
        if (args.size() != 1 || !ParseWhole(args[0], 0, 0xFFFFFFFFLL, v))
            return Refuse("takes a whole number from 0 to 4294967295");
        return engine::Ok();
    };
    // The offset may be up to a day either way, in seconds; one hour east of UTC is 3600.
    commands["date"] = [](const std::vector<std::string>& args) -> Status {
        long long ticks = 0, offset = 0;
        if (args.size() != 2 || !ParseWhole(args[0], 0, KilnExtension::DateTime::MaxTicks, ticks) ||
            !ParseWhole(args[1], -86400, 86400, offset))
            return Refuse("takes universal ticks and a zone offset in seconds (-86400 to 86400)");
        return engine::Ok();
    };
    commands["content"] = [](const std::vector<std::string>& args) -> Status {
        if (args.size() != 1 || !IsHex16(args[0])) return Refuse("takes a content version (16 hex digits)");
        return engine::Ok();
    };
    commands["fps"] = [](const std::vector<std::string>& args) -> Status {
        char* end = nullptr;
        const double v = args.size() == 1 ? std::strtod(args[0].c_str(), &end) : 0;
        // The count is tested first, since end is still null when there is not exactly one
        // argument. Writing the range as a negated "inside" test also refuses NaN, for which both
        // comparisons are false.
        if (args.size() != 1 || end != args[0].c_str() + args[0].size() || !(v > 0 && v <= 1000))
            return Refuse("takes a number of frames per second above 0, at most 1000");
        return engine::Ok();
    };
    // The parameter is the number of words before the encoded text. Only their count is checked
    // here; LoadReplay checks the number itself for answer-body.
    auto text = [](std::size_t before) {
        return [before](const std::vector<std::string>& args) -> Status {
            std::string decoded;
            if (args.size() != before + 1 || !DecodeText(args[before], decoded))
                return Refuse("takes " + std::string(before ? "a number, then " : "") + "one encoded text");
            return engine::Ok();
        };
    };
    commands["store-part"] = text(0);
    commands["answer-body"] = text(1);
    // The last word is the error text, and without an error it is a lone "=", so there are six
    // words in either case.
    commands["answer"] = [](const std::vector<std::string>& args) -> Status {
        long long n = 0, result = 0, status = 0;
        std::string error;
        if (args.size() != 6 || !ParseWhole(args[0], 1, 100000000, n) || !ParseWhole(args[1], 1, 4, result) ||
            !ParseWhole(args[2], 0, 999, status) || !IsHex16(args[3]) || (args[4] != "0" && args[4] != "1") ||
            !DecodeText(args[5], error))
            return Refuse(
                "takes N, a result 1-4, an HTTP status, an address hash, 0 or 1 (timed out) and an "
                "encoded error");
        return engine::Ok();
    };
    commands["app"] = [](const std::vector<std::string>& args) -> Status {
        if (args.size() != 2 || (args[0] != "focus" && args[0] != "pause") ||
            (args[1] != "on" && args[1] != "off"))
            return Refuse("takes \"focus\" or \"pause\", then \"on\" or \"off\"");
        return engine::Ok();
    };
    return commands;
}

Result<bool> RunReplayCommand(const engine::InputScriptStep& step) {
    // Lists the commands that LoadReplay has already used up. A header command added to
    // ReplayCommands has to be added here too, or the runner passes it on to RunGameScriptCommand.
    static const std::map<std::string, int, std::less<>> header = {
        {"replay", 0}, {"date", 0},       {"seed", 0},   {"content", 0},
        {"fps", 0},    {"store-part", 0}, {"answer", 0}, {"answer-body", 0}};
    if (header.count(step.text)) return true;  // read before the run
    if (step.text == "app") {
        engine::Loop* loop = engine::Loop::Current();
        // Without a loop there is nobody to tell, and the step counts as done so that the script
        // goes on.
        if (loop == nullptr) return true;
        const bool on = step.args[1] == "on";
        if (step.args[0] == "focus")
            loop->SetApplicationFocus(on);
        else
            loop->SetApplicationPause(on);
        return true;
    }
    return RunGameScriptCommand(step);
}

}  // namespace

// Makes one word without blanks: "a b%" becomes "=a%20b%25". The leading "=" keeps an empty text
// visible as a word. Control characters, spaces, the percent sign and bytes from 0x7f up are
// escaped.
std::string EncodeText(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "=";
    // Unsigned, so that bytes from 0x80 up compare as large numbers and their shifted value is a
    // valid index from 0 to 15.
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses EncodeText and also accepts lower-case hex digits. On false, text may hold the part
// decoded so far.
bool DecodeText(const std::string& word, std::string& text) {
    if (word.empty() || word[0] != '=') return false;
    text.clear();
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 1; i < word.size(); ++i) {
        if (word[i] != '%') {
            text += word[i];
            continue;
        }
        // Two digits must follow the percent sign. In "=%4" the size is 3 and i is 1, so 1 + 2
        // reaches the end and the word is refused.
        if (i + 2 >= word.size()) return false;
        const int hi = digit(word[i + 1]), lo = digit(word[i + 2]);
        if (hi < 0 || lo < 0) return false;
        text += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop itself steps over the percent sign.
        i += 2;
    }
    return true;
}

Result<std::unique_ptr<SessionRecorder>> SessionRecorder::Open(const std::string& path, std::uint32_t seed,
                                                               const std::string& contentVersion, double fps,
                                                               const std::string& saveDir) {
    using Opened = Result<std::unique_ptr<SessionRecorder>>;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return Opened::Fail(path + ": cannot be written (" + std::strerror(errno) + ")");
    std::unique_ptr<SessionRecorder> r(new SessionRecorder());
    // Handed over at once, so that the destructor closes the file on each later way out.
    r->file = f;
    // Waits are counted from the current frame, so the header lines get no wait in front of them.
    r->lastFrame = engine::Time::frameCount();
    r->Line("# A recorded Skyhop session: play it back with --replay " + path);
    r->Line(std::string("replay ") + FormatVersion);
    r->Line("seed " + std::to_string(seed));
    r->Line("content " + contentVersion);
    r->Line("fps " + Number(fps));
    // The calendar is part of what the run is fed: the replay sees the same dates.
    const KilnExtension::DateTime now = KilnExtension::DateTime::UtcNow();
    // The recorded run is put on the same calendar it writes down: the current moment as the start
    // and the local offset in whole seconds. Reading the clock a second time for the file could
    // give a different start.
    const KilnExtension::DateTime::SimulatedCalendar calendar{
        now.Ticks(),
        KilnExtension::DateTime::LocalOffsetFromUtc(now.Ticks()) / KilnExtension::DateTime::TicksPerSecond};
    KilnExtension::DateTime::SetSimulatedCalendar(calendar);
    r->Line("date " + std::to_string(calendar.startUtcTicks) + " " + std::to_string(calendar.offsetSeconds));
    // This must be the save as it was before the run changed it. If there is no file the text
    // stays empty, no store-part line is written, and the replay starts without a save as well.
    std::ifstream in(std::filesystem::path(saveDir) / "prefs.json", std::ios::binary);
    std::stringstream store;
    if (in) store << in.rdbuf();
    const std::string text = store.str();
    // A save of 5000 bytes becomes pieces of 2048, 2048 and 904. LoadReplay joins them in file
    // order, so a cut in the middle of a UTF-8 character does no harm.
    for (std::size_t at = 0; at < text.size(); at += PieceBytes)
        r->Line("store-part " + EncodeText(text.substr(at, PieceBytes)));

    // The hooks keep this plain pointer. Moving the unique_ptr to the caller leaves the object
    // where it is, and the destructor removes the hooks before the object goes away.
    SessionRecorder* self = r.get();
    engine::InputFeed::SetObserver([self](const engine::FedEvent& e) {
        using Kind = engine::FedEvent::Kind;
        switch (e.kind) {
            case Kind::KeyDown:
            case Kind::KeyUp:
                self->Line(std::string("key ") + (e.kind == Kind::KeyDown ? "down " : "up ") +
                           std::string(engine::KeyCodeName(e.key)));
                return;
            case Kind::PointerDown:
            case Kind::PointerMove:
            case Kind::PointerUp: {
                const std::string id = PointerName(e.pointerId);
                if (id.empty()) return;  // fingers past 9: the script format has no name for them
                const char* action = e.kind == Kind::PointerDown   ? "down "
                                     : e.kind == Kind::PointerMove ? "move "
                                                                   : "up ";
                self->Line("pointer " + std::string(action) + id + " " + Number(e.position.x) + " " +
                           Number(e.position.y));
                return;
            }
            case Kind::Scroll:
                self->Line("scroll " + Number(e.position.x) + " " + Number(e.position.y));
                return;
            case Kind::GamepadAxis:
                self->Line(std::string("axis ") + AxisName(e.axis) + " " + Number(e.value));
                return;
        }
    });
    engine::WebRequest::SetObserver(
        [self](const engine::WebRequest& req, const engine::WebRequest::Answer& a) {
            // Answers are numbered from 1 in the order they arrive, and the number ties the body
            // lines to their answer line.
            const std::string n = std::to_string(++self->answers);
            // The status is limited to 0..999 because the check for "answer" refuses anything else
            // and would reject the whole recording; a value outside is written as 0.
            self->Line("answer " + n + " " + std::to_string(static_cast<int>(a.result)) + " " +
                       std::to_string(a.status < 0 || a.status > 999 ? 0 : a.status) + " " +
                       AddressHash(req.url()) + (a.timedOut ? " 1 " : " 0 ") + EncodeText(a.error));
            // An empty body gives no line at all, and LoadReplay then leaves the body empty.
            for (std::size_t at = 0; at < a.body.size(); at += PieceBytes)
                self->Line("answer-body " + n + " " + EncodeText(a.body.substr(at, PieceBytes)));
        });
    r->focusListener = engine::Application::focusChanged.Subscribe(
        [self](bool on) { self->Line(std::string("app focus ") + (on ? "on" : "off")); });
    r->pauseListener = engine::Application::pauseChanged.Subscribe(
        [self](bool on) { self->Line(std::string("app pause ") + (on ? "on" : "off")); });
    // Also covers the header lines above, as failed stays set after the first error. Returning
    // here destroys the recorder, which takes the hooks off again.
    if (r->failed) return Opened::Fail(path + ": write error");
    return Opened(std::move(r));
}

// The hooks go first and the file last, since a hook that still fired would write through Line.
SessionRecorder::~SessionRecorder() {
    engine::InputFeed::SetObserver({});
    engine::WebRequest::SetObserver({});
    engine::Application::focusChanged.Unsubscribe(focusListener);
    engine::Application::pauseChanged.Unsubscribe(pauseListener);
    if (file != nullptr) std::fclose(file);
}

// Keeps time as gaps between lines: with the last line at frame 100 and an event at frame 130,
// "wait-frames 30" goes in front of it. Several events in one frame follow each other without a
// wait, in the order they happened.
void SessionRecorder::Line(const std::string& text) {
    if (file == nullptr) return;
    const long long frame = engine::Time::frameCount();
    if (frame > lastFrame) {
        std::fprintf(file, "wait-frames %lld\n", frame - lastFrame);
        lastFrame = frame;
    }
    // Flushing after each line means that a run that is killed still leaves the lines written up
    // to then.
    if (std::fputs(text.c_str(), file) < 0 || std::fputc('\n', file) < 0 || std::fflush(file) != 0) {
        // Reported once; later lines are still attempted, but failed is not cleared again.
        if (!failed) engine::Debug::LogError("The session recording could not be written; it is incomplete");
        failed = true;
    }
}

// Copies just the two script commands named here into the recording and drops others.
// LoadRecordedScript calls it after the command has been carried out.
void SessionRecorder::Command(const engine::InputScriptStep& step) {
    if (step.text != "teleport" && step.text != "grant") return;
    std::string line = step.text;
    for (const std::string& a : step.args) line += " " + a;
    Line(line);
}

// The replay ends with the last line of its file, so the quiet frames after the last event need a
// wait of their own: an event at frame 900 in a run of 1000 frames leaves "wait-frames 100".
void SessionRecorder::Finish(long long frames) {
    if (file == nullptr) return;
    if (frames > lastFrame) std::fprintf(file, "wait-frames %lld\n", frames - lastFrame);
    lastFrame = frames;
    std::fflush(file);
}

// Goes through the steps once to collect the header and the web answers, then gives the whole
// script to the runner. The header lines are still in it, and RunReplayCommand passes over them.
Result<Replay> LoadReplay(const std::string& path) {
    engine::Result<engine::InputScript> script = engine::LoadInputScript(path, ReplayCommands());
    if (!script) return Result<Replay>::Fail(script.error());
    const auto& steps = script->steps;
    using Kind = engine::InputScriptStep::Kind;
    // Tells a recording from an ordinary script. The check made at loading guarantees the one
    // argument read in the next test.
    if (steps.empty() || steps[0].kind != Kind::Command || steps[0].text != "replay")
        return Result<Replay>::Fail(path + ": not a recorded session (it does not start with \"replay\")");
    if (steps[0].args[0] != FormatVersion)
        return Result<Replay>::Fail(path + ": a recording of format " + steps[0].args[0] +
                                    "; this game reads " + FormatVersion);
    Replay replay;
    bool haveSeed = false, haveContent = false;
    // Maps an answer's number in the file to its place in replay.answers, so the numbers need not
    // be consecutive.
    std::map<long long, std::size_t> answerIndex;
    for (const auto& step : steps) {
        // Key, pointer and wait lines belong to the runner; only commands can carry header data.
        if (step.kind != Kind::Command) continue;
        const auto& a = step.args;
        const std::string where = path + ":" + std::to_string(step.line) + ": ";
        if (step.text == "seed") {
            long long v = 0;
            // The result needs no test here or in the similar calls below, because LoadInputScript
            // has already applied the same ranges through ReplayCommands.
            ParseWhole(a[0], 0, 0xFFFFFFFFLL, v);
            replay.seed = static_cast<std::uint32_t>(v);
            haveSeed = true;
        } else if (step.text == "date") {
            long long ticks = 0, offset = 0;
            ParseWhole(a[0], 0, KilnExtension::DateTime::MaxTicks, ticks);
            ParseWhole(a[1], -86400, 86400, offset);
            replay.hasDate = true;
            replay.dateTicks = ticks;
            replay.offsetSeconds = offset;
        } else if (step.text == "content") {
            replay.content = a[0];
            haveContent = true;
        } else if (step.text == "fps") {
            replay.fps = std::strtod(a[0].c_str(), nullptr);
        } else if (step.text == "store-part") {
            std::string piece;
            DecodeText(a[0], piece);
            replay.store += piece;
        } else if (step.text == "answer") {
            long long n = 0, result = 0, status = 0;
            ParseWhole(a[0], 1, 100000000, n);
            ParseWhole(a[1], 1, 4, result);
            ParseWhole(a[2], 0, 999, status);
            // A second answer with the same number would leave it unclear which one the body lines
            // belong to.
            if (answerIndex.count(n)) return Result<Replay>::Fail(where + "answer " + a[0] + " given twice");
            RecordedAnswer answer;
            answer.result = static_cast<int>(result);
            answer.status = static_cast<long>(status);
            answer.address = a[3];
            answer.timedOut = a[4] == "1";
            DecodeText(a[5], answer.error);
            answerIndex[n] = replay.answers.size();
            replay.answers.push_back(std::move(answer));
        } else if (step.text == "answer-body") {
            long long n = 0;
            // The number of an answer-body line was not checked at loading, so it is checked here.
            // The answer itself has to come earlier in the file, as the recorder writes it.
            auto it = ParseWhole(a[0], 1, 100000000, n) ? answerIndex.find(n) : answerIndex.end();
            if (it == answerIndex.end())
                return Result<Replay>::Fail(where + "answer-body of an answer not given before it");
            std::string piece;
            DecodeText(a[1], piece);
            replay.answers[it->second].body += piece;
        }
    }
    // Seed and content version are required. The date may be missing, in which case
    // StartRecordOrReplay starts a calendar from the present.
    if (!haveSeed || !haveContent)
        return Result<Replay>::Fail(path + ": the recording has no " +
                                    (haveSeed ? "content version" : "seed"));
    // take() moves the script out, so steps, a reference into it, must not be used after this
    // line.
    replay.runner =
        std::make_unique<engine::InputScriptRunner>(script.take(), RunReplayCommand, LocateScriptElement);
    return replay;
}

void AnswerRequestsFrom(std::vector<RecordedAnswer> answers) {
    struct Book {
        std::vector<RecordedAnswer> answers;
        std::vector<bool> used;
        bool warned = false;
    };
    // Shared, so that copies of the responder mark off answers in one and the same list, which
    // lives as long as the responder does.
    auto book = std::make_shared<Book>();
    // Sized before the answers are moved away on the next line; afterwards the vector's size could
    // no longer be relied on.
    book->used.assign(answers.size(), false);
    book->answers = std::move(answers);
    engine::WebRequest::SetResponder([book](const engine::WebRequest& req)
                                         -> std::optional<engine::WebRequest::Answer> {
        using Answer = engine::WebRequest::Answer;
        const std::string address = AddressHash(req.url());
        std::size_t pick = book->answers.size();
        bool known = false;
        // Finds the first unused answer for this address. If answers 2 and 5 have it, the first
        // request gets 2 and the second gets 5; a third finds the address known but nothing left
        // and ends in the error below.
        for (std::size_t i = 0; i < book->answers.size(); ++i) {
            if (book->answers[i].address != address) continue;
            known = true;
            if (!book->used[i]) {
                pick = i;
                break;
            }
        }
        // An address the recording never saw (other settings or environment): the next answer in
        // recorded order, so the same service gets its answer whatever it is called.
        if (!known) {
            // The second condition stops the loop at the first unused answer; without it the last
            // one would be picked.
            for (std::size_t i = 0; i < book->answers.size() && pick == book->answers.size(); ++i)
                if (!book->used[i]) pick = i;
            if (!book->warned && pick < book->answers.size()) {
                book->warned = true;
                engine::Debug::LogWarning(
                    "[Replay] A request goes to an address the recording has not seen "
                    "(other settings or environment?); answered in recorded order");
            }
        }
        // pick still has its starting value, one past the end, so nothing was found. The game gets
        // a connection error, and the request is not sent on to the network from here.
        if (pick == book->answers.size()) {
            engine::Debug::LogError(
                "[Replay] The recording has no answer for a request made now; the "
                "replay has left the recorded session");
            return Answer{engine::WebRequest::Result::ConnectionError, 0, "Not in the recording", {}, false};
        }
        book->used[pick] = true;
        RecordedAnswer& r = book->answers[pick];
        return Answer{static_cast<engine::WebRequest::Result>(r.result), r.status, r.error, r.body,
                      r.timedOut};
    });
}

// True while there is more to play; it turns false both when the script stops and when its last
// step is done.
bool AdvanceReplay(engine::InputScriptRunner& runner) {
    if (!AdvanceScript(runner)) return false;
    return !runner.Finished();
}

// Loads an ordinary script whose commands are also copied to the recorder when there is one. The
// runner keeps the plain recorder pointer, so the recorder has to live as long as the runner is
// used.
Result<std::unique_ptr<engine::InputScriptRunner>> LoadRecordedScript(const std::string& path,
                                                                      SessionRecorder* recorder) {
    using Loaded = Result<std::unique_ptr<engine::InputScriptRunner>>;
    engine::Result<engine::InputScript> script = engine::LoadInputScript(path, GameScriptCommands());
    if (!script) return Loaded::Fail(script.error());
    auto run = [recorder](const engine::InputScriptStep& step) -> Result<bool> {
        Result<bool> done = RunGameScriptCommand(step);
        // Copied only after the command reports true, so one that fails or reports false leaves no
        // line.
        if (done && *done && recorder != nullptr) recorder->Command(step);
        return done;
    };
    return Loaded(std::make_unique<engine::InputScriptRunner>(script.take(), run, LocateScriptElement));
}

}  // namespace skyhop

namespace skyhop {

// Starts the simulated calendar at the present moment with the offset valid now, the same values a
// recording would write in its date line.
void StartSimulatedCalendar() {
    using KilnExtension::DateTime;
    const DateTime now = DateTime::UtcNow();
    DateTime::SetSimulatedCalendar(DateTime::SimulatedCalendar{
        now.Ticks(), DateTime::LocalOffsetFromUtc(now.Ticks()) / DateTime::TicksPerSecond});
}

// Chooses the folder a replay saves into. tempDir is set only when the folder is made here, which
// lets the caller tell it from one the user named.
bool PrepareReplaySaveDir(const std::string& given, std::string& saveDir, std::string& tempDir,
                          std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (given.empty()) {
        // mkdtemp replaces the six X in place, so after the call the string holds the name of the
        // folder it made.
        std::string pattern = (fs::temp_directory_path(ec) / "skyhop-replay-XXXXXX").string();
        if (ec || ::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a save folder for the replay; give an empty one with --save-dir";
            return false;
        }
        saveDir = tempDir = pattern;
        return true;
    }
    // A folder that does not exist passes, but it is not created here. One with files in it is
    // refused, as an old save would change the run.
    if (fs::exists(given, ec) && !fs::is_empty(given, ec)) {
        error = "the replay starts from the recorded save: " + given +
                " is not empty (give an empty or new --save-dir, or none)";
        return false;
    }
    saveDir = given;
    return true;
}

// Returns 0 to go on, 2 when the file or the content does not fit, and 1 when the recorded save
// cannot be written. With neither option given it changes nothing. options is updated so that the
// rest of the run sees the seed and frame rate in use.
int StartRecordOrReplay(Options& options, const std::string& contentDir, const std::string& saveDir,
                        std::unique_ptr<SessionRecorder>& recorder,
                        std::unique_ptr<engine::InputScriptRunner>& replay) {
    if (!options.replay.empty()) {
        Result<Replay> loaded = LoadReplay(options.replay);
        if (!loaded) {
            std::fprintf(stderr, "skyhop: --replay: %s\n", loaded.error().c_str());
            return 2;
        }
        // Compared before anything is set up, so a refused replay leaves the seed, clock, calendar
        // and save folder as they were.
        const std::string version = ContentVersion(contentDir);
        if (loaded->content != version) {
            std::fprintf(stderr,
                         "skyhop: --replay: %s was recorded with content version %s; this content is version "
                         "%s, so it would not play the same: stopped\n",
                         options.replay.c_str(), loaded->content.c_str(), version.c_str());
            return 2;
        }
        engine::Random::SetRunSeed(loaded->seed);
        options.seed = loaded->seed;
        options.hasSeed = true;
        options.fps = loaded->fps;
        // Each frame now advances game time by the same amount, 1/60 s for a recording at 60 fps,
        // however long it really takes.
        if (engine::Loop* loop = engine::Loop::Current())
            loop->SetClock(std::make_unique<engine::ManualClock>(1.0 / loaded->fps));
        if (!loaded->store.empty()) {
            std::ofstream out(std::filesystem::path(saveDir) / "prefs.json",
                              std::ios::binary | std::ios::trunc);
            out << loaded->store;
            // The flush brings out write errors that buffering would hide until the stream is
            // closed.
            if (!out.flush()) {
                std::fprintf(stderr, "skyhop: --replay: cannot write the recorded save into %s\n",
                             saveDir.c_str());
                return 1;
            }
        }
        if (loaded->hasDate)
            KilnExtension::DateTime::SetSimulatedCalendar(
                KilnExtension::DateTime::SimulatedCalendar{loaded->dateTicks, loaded->offsetSeconds});
        else
            StartSimulatedCalendar();
        AnswerRequestsFrom(std::move(loaded->answers));
        // The recording ends the run with its last line.
        options.frames = std::numeric_limits<long long>::max() / 2;
        replay = std::move(loaded->runner);
        return 0;
    }
    if (!options.record.empty()) {
        if (!options.hasSeed) {
            // The cast keeps the low 32 bits, the range that the seed line of a recording accepts.
            // Storing the seed in options shows it to the rest of the program as if it had been
            // given.
            options.seed = static_cast<std::uint32_t>(engine::Random::StreamSeed("record"));
            options.hasSeed = true;
        }
        // Set from the same value that goes into the file, so the recorded run and its replay draw
        // from the same seed.
        engine::Random::SetRunSeed(options.seed);
        auto opened = SessionRecorder::Open(options.record, options.seed, ContentVersion(contentDir),
                                            options.fps, saveDir);
        if (!opened) {
            std::fprintf(stderr, "skyhop: --record: %s\n", opened.error().c_str());
            return 2;
        }
        // From here on the recorder is hooked in and writes until the caller destroys it.
        recorder = opened.take();
    }
    return 0;
}

}  // namespace skyhop

// --record and --replay: a run's inputs written as an input script (seed, content version,
// options, the starting save, every input event at its frame, the answers of web requests), and
// that script played back headless to the same end state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Result.h"
#include "engine/input/InputScript.h"

namespace skyhop {

// Lines a recording adds to the script format (all of them commands; only --replay reads the
// header lines, a plain --script run refuses them as unknown):
//   replay 1                       the format version, first
//   seed N | content HEX | fps F   the run's seed, ContentVersion, frames per second
//   date TICKS OFFSET              the calendar at the start: universal ticks (100 ns since year 1)
//                                  and the zone's offset east of universal time [s]
//   store-part TEXT                the starting prefs.json, in pieces, percent-encoded
//   answer N RESULT STATUS URL TIMEDOUT ERROR    web request N's answer (URL: a hash of the address,
//   answer-body N TEXT                           so no secret is written), its body in pieces
//   app focus|pause on|off         the application gained or lost focus, paused or resumed
// and the script lines of the run: wait-frames, key, pointer, scroll, axis, teleport, grant.
// Text is percent-encoded after a leading '=' ("=" is the empty text), one word without spaces.
class SessionRecorder {
public:
    // Starts writing `path` (replaced); the header goes out at once, every line after it is
    // flushed as it happens, so a session that is killed still replays up to its last frame.
    static engine::Result<std::unique_ptr<SessionRecorder>> Open(const std::string& path, std::uint32_t seed,
                                                                 const std::string& contentVersion,
                                                                 double fps, const std::string& saveDir);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // A script command that ran this frame (those that change the game: teleport, grant).
    void Command(const engine::InputScriptStep& step);
    // The run ends after `frames` frames: the last wait, so the replay steps as many.
    void Finish(long long frames);

private:
    SessionRecorder() = default;
    void Line(const std::string& text);  // at the frame the loop is about to step
    std::FILE* file = nullptr;
    long long lastFrame = 0;
    int answers = 0;
    engine::ListenerId focusListener = 0;
    engine::ListenerId pauseListener = 0;
    bool failed = false;
};

// One web request's answer as recorded; `address` is the hash of the request's address.
struct RecordedAnswer {
    std::string address;
    int result = 0;  // engine::WebRequest::Result
    long status = 0;
    bool timedOut = false;
    std::string error;
    std::string body;
};

// A recording read back: its header and a runner for its lines.
struct Replay {
    std::uint32_t seed = 0;
    std::string content;
    double fps = 60;
    std::string store;  // the starting prefs.json; empty: the run started with no save
    std::vector<RecordedAnswer> answers;
    bool hasDate = false;
    std::int64_t dateTicks = 0;      // universal, 100 ns since 0001-01-01
    std::int64_t offsetSeconds = 0;  // of the zone, east of universal time
    std::unique_ptr<engine::InputScriptRunner> runner;
};

// Reads and checks a recording; a file that is not one, or with a bad line, is "FILE: reason".
engine::Result<Replay> LoadReplay(const std::string& path);
// From now on, web requests are answered from the recording: those to an address it has in the
// order they were recorded there; one to an address it has not seen (other settings) the next
// unused answer in recorded order, with a warning; past the recording's answers a ConnectionError
// and an error line (the replay has gone its own way).
void AnswerRequestsFrom(std::vector<RecordedAnswer> answers);
// Before each frame of a replay: false once the recording has been played to its end (the run
// then stops, having stepped as many frames as the recorded one) or has failed.
bool AdvanceReplay(engine::InputScriptRunner& runner);

// The commands of a played script, wrapped so that a recorder sees the ones that ran.
engine::Result<std::unique_ptr<engine::InputScriptRunner>> LoadRecordedScript(const std::string& path,
                                                                              SessionRecorder* recorder);

std::string EncodeText(const std::string& text);
bool DecodeText(const std::string& word, std::string& text);

}  // namespace skyhop

namespace skyhop {

struct Options;

// The save folder of a replay: a new temporary folder when none is given (tempDir names it, to
// be removed at exit), else the given one, which must be empty or not exist yet. False with the
// reason otherwise.
bool PrepareReplaySaveDir(const std::string& given, std::string& saveDir, std::string& tempDir,
                          std::string& error);

// A simulated run's calendar starts at the wall clock's now and then follows simulated time, so
// date-based rules (login days, ad pacing) see the time the run simulates.
void StartSimulatedCalendar();

// After the loop exists and the types are registered, before the script is loaded and the store
// opened: for --replay, loads and checks the recording (content version), takes its seed and
// frame rate, writes its starting save and answers requests from it; for --record, picks a seed
// when none was given and starts the recorder. 0, or the exit status after an error line.
int StartRecordOrReplay(Options& options, const std::string& contentDir, const std::string& saveDir,
                        std::unique_ptr<SessionRecorder>& recorder,
                        std::unique_ptr<engine::InputScriptRunner>& replay);

}  // namespace skyhop

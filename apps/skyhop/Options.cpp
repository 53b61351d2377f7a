/*
 * Turns the command line into an Options record and supplies the usage text and the default
 * content folder. ParseOptions walks the arguments once, checking each value as it is read, and
 * then checks the combinations, since options may come in any order. The two number parsers accept
 * a value only when the whole text is a number, so trailing characters are refused. The first
 * problem ends the parse with a message in error, and the fields set before it stay set, so
 * options is meant for use only after true is returned.
 */
#include "apps/skyhop/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace skyhop {

namespace {

// Reads the whole text as a finite number. The value is written to out even when the result is
// false, so a caller must not use it then.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise be taken for this one.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    // The end check refuses "12abc" and the errno check refuses 1e999. The finite check matters
    // for "nan", which strtod accepts: comparisons with NaN are false, so it would pass the
    // caller's tests for too small and too large.
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// Same approach for whole decimal numbers, with both bounds included. As above, out is written
// before the check, so it holds a usable value only when the result is true.
bool ParseInteger(std::string_view text, long long min, long long max, long long& out) {
    if (text.empty()) return false;
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(copy.c_str(), &end, 10);
    return errno == 0 && end == copy.c_str() + copy.size() && out >= min && out <= max;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error) {
    // Stays at -1 until --seconds is given; a negative value is refused below, so seconds >= 0
    // later means that the option was present.
    double seconds = -1;
    bool hasFrames = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. The value is taken whatever it looks like: in "--script --headless" the
        // script's name is "--headless".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = "missing value for " + std::string(arg);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option later on the line still makes the call
            // fail.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--seconds") {
            if (!value(text)) return false;
            if (!ParseNumber(text, seconds) || seconds < 0) {
                error = "--seconds takes a number of seconds >= 0, not \"" + std::string(text) + "\"";
                return false;
            }
        } else if (arg == "--frames") {
            if (!value(text)) return false;
            // The upper bound of 10^12 frames is far beyond a real run, about 528 years at 60
            // frames per second.
            if (!ParseInteger(text, 0, 1'000'000'000'000LL, options.frames)) {
                error = "--frames takes a whole number >= 0, not \"" + std::string(text) + "\"";
                return false;
            }
            hasFrames = true;
        } else if (arg == "--fps") {
            if (!value(text)) return false;
            // Remembered apart from the value because --replay must refuse even an --fps that
            // equals the default.
            options.fpsGiven = true;
            if (!ParseNumber(text, options.fps) || options.fps < 1 || options.fps > 1000) {
                error = "--fps takes a frame rate between 1 and 1000, not \"" + std::string(text) + "\"";
                return false;
            }
        } else if (arg == "--save-dir") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = "--save-dir takes a folder";
                return false;
            }
            options.saveDir = text;
        } else if (arg == "--content") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = "--content takes a folder";
                return false;
            }
            options.contentDir = text;
        } else if (arg == "--screenshot") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = "--screenshot takes a file";
                return false;
            }
            options.screenshot = text;
        } else if (arg == "--window") {
            if (!value(text)) return false;
            // The first x splits the text: in "1280x720" it is at index 4, which leaves "1280" and
            // "720". In "1280x720x2" the second part is "720x2", which the number parser refuses.
            const std::size_t x = text.find('x');
            long long w = 0, h = 0;
            if (x == std::string_view::npos || !ParseInteger(text.substr(0, x), 64, 8192, w) ||
                !ParseInteger(text.substr(x + 1), 64, 8192, h)) {
                error = "--window takes WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" +
                        std::string(text) + "\"";
                return false;
            }
            // The cast cannot lose anything, as both numbers were held to 64..8192. They are
            // stored together, so a bad height does not leave a new width behind.
            options.windowWidth = static_cast<int>(w);
            options.windowHeight = static_cast<int>(h);
        } else if (arg == "--color" || arg.substr(0, 8) == "--color=") {
            // Accepts both "--color never" and "--color=never". For an argument shorter than eight
            // characters substr gives just what is there, so the comparison fails without an
            // exception.
            if (arg == "--color") {
                if (!value(text)) return false;
            } else {
                // The value starts right after the equals sign at index 7. "--color=" alone gives
                // an empty text, which goes to ParseColorMode like another value.
                text = arg.substr(8);
            }
            if (!engine::ParseColorMode(text, options.color)) {
                error = "--color takes auto, always or never, not \"" + std::string(text) + "\"";
                return false;
            }
        } else if (arg == "--script") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = "--script takes a file";
                return false;
            }
            options.script = text;
        } else if (arg == "--record" || arg == "--replay") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = std::string(arg) + " takes a file";
                return false;
            }
            (arg == "--record" ? options.record : options.replay) = text;
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            long long seed = 0;
            // The range is that of the 32-bit seed, so the cast below keeps the number whole. It
            // is parsed into a wider type first so that 4294967296 is refused instead of wrapping
            // to 0.
            if (!ParseInteger(text, 0, 0xFFFFFFFFLL, seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + std::string(text) + "\"";
                return false;
            }
            options.seed = static_cast<std::uint32_t>(seed);
            options.hasSeed = true;
        } else {
            error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    // Done after the loop because --fps may follow --seconds, and the frame count needs the final
    // rate.
    if (seconds >= 0) {
        if (hasFrames) {
            error = "give --seconds or --frames, not both";
            return false;
        }
        // Rounds up so that the run covers at least the time asked for: 0.01 s at 60 fps is 0.6
        // and gives 1 frame. The small subtraction keeps a product a hair above a whole number,
        // left by floating-point rounding, from adding a frame. Zero seconds gives 0 frames, not
        // the -1 that means running until stopped.
        options.frames = static_cast<long long>(std::ceil(seconds * options.fps - 1e-9));
    }
    // A replay takes its seed, frame rate, input and length from the recording, so each option
    // that would set one of these is refused instead of being silently overruled.
    if (!options.replay.empty()) {
        if (!options.record.empty() || !options.script.empty() || options.hasSeed || seconds >= 0 ||
            hasFrames || options.autopilot || options.fpsGiven || !options.screenshot.empty()) {
            error =
                "--replay plays a recording as it was made: no --record, --script, --seed, --seconds, "
                "--frames, --fps, --autopilot or --screenshot with it";
            return false;
        }
        // Set only after the conflict check, and before the screenshot check that reads headless.
        options.headless = true;
    }
    if (!options.screenshot.empty()) {
        if (options.headless) {
            error = "--screenshot needs the window and cannot be used with --headless (or without a display)";
            return false;
        }
        // Tests frames after --seconds has been converted, so either way of giving a length
        // satisfies it.
        if (options.frames < 0) {
            error = "--screenshot needs --frames or --seconds: the last frame of the run is saved";
            return false;
        }
    }
    return true;
}

// Also the first line of HelpText. Both texts are written by hand, so an option added to
// ParseOptions has to be added to each of them.
std::string UsageLine() {
    return "usage: skyhop [--headless] [--autopilot] [--seconds S | --frames N] [--fps F] [--save-dir DIR] "
           "[--content DIR] [--seed N] [--screenshot FILE] [--window WxH] [--color WHEN] [--script FILE] "
           "[--record FILE] [--replay FILE] [--help]";
}

// The defaults quoted here are plain text: the 60 for --fps repeats the initial value in Options
// and has to change with it.
std::string HelpText() {
    return UsageLine() +
           "\n"
           "\n"
           "  --headless       run without a window (also the fallback without a display)\n"
           "  --autopilot      the player climbs by itself, through each land's checkpoint\n"
           "                   (its popups closed with a tap) and on to the next land\n"
           "  --seconds S      simulate S seconds of frames, then quit cleanly\n"
           "  --frames N       simulate N frames, then quit cleanly\n"
           "                   (without either, run in real time until interrupted)\n"
           "  --fps F          frames per second of the headless loop (default 60)\n"
           "  --save-dir DIR   folder of the saved progress (default $XDG_DATA_HOME/skyhop\n"
           "                   or ~/.local/share/skyhop; created when missing; needed when\n"
           "                   neither names an absolute folder)\n"
           "  --content DIR    the content folder (default: the source tree's content/)\n"
           "  --seed N         seed of every random source: the game's, the bots', the ad\n"
           "                   simulator's fill and latency, identifiers; the same script, seed\n"
           "                   and content end with the same state hash. Not covered: the wall\n"
           "                   clock of a real-time run (no --seconds/--frames), and the date a\n"
           "                   run starts on (a counted run's calendar then follows simulated\n"
           "                   time; a replay takes its recording's)\n"
           "  --screenshot F   with a window and --frames/--seconds, save the last frame as a PNG\n"
           "                   (a BMP for a .bmp name); the run fails when it is not written\n"
           "  --window WxH     size of the window's drawing area in pixels (default 1280x720),\n"
           "                   e.g. 1560x720 for a phone held sideways\n"
           "  --color WHEN     colour of the log on a terminal: auto (default), always or never;\n"
           "                   NO_COLOR set also turns it off\n"
           "  --script FILE    play an input script (timed key, pointer and tap lines and debug\n"
           "                   commands; see content/Scripts/README.md), then quit; a bad line\n"
           "                   stops before the run with its file and line\n"
           "  --record FILE    write what the run is fed (seed, content version, frame rate,\n"
           "                   the starting save, every input event at its frame, the answers\n"
           "                   of web requests) to FILE, an input script; a run without --seed\n"
           "                   gets a random seed, written there; a window session runs on\n"
           "                   frames of 1/fps s and keeps running while the window is away\n"
           "  --replay FILE    play a recording back headless, from its starting save in a\n"
           "                   new folder (or an empty --save-dir), to the same state hash;\n"
           "                   a recording made with other content says so and stops\n"
           "  --help           this text\n";
}

// The result is not checked for the executable's folder: the path is returned even when no content
// folder is there, and the caller finds out on opening it.
std::string DefaultContentDir(const char* argv0) {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report failure through it instead of throwing, so a
    // missing folder just leads to the next choice.
    std::error_code ec;
#ifdef SKYHOP_SOURCE_DIR
    const fs::path tree = fs::path(SKYHOP_SOURCE_DIR) / "content";
    if (fs::is_directory(tree, ec)) return tree.string();
#endif
    // On Linux this link names the running binary, whatever the working directory or the way it
    // was started.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the name the program was started with stands in, taken relative to the working
    // directory. If argv0 is null as well, exe is empty and the result is the relative path
    // "content".
    if (ec && argv0 != nullptr) exe = fs::absolute(argv0, ec);
    return (exe.parent_path() / "content").string();
}

}  // namespace skyhop

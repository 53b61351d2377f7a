// The game executable's command-line options.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ConsoleMarkup.h"

namespace skyhop {

struct Options {
    bool help = false;
    bool headless = false;
    bool autopilot = false;  // the player climbs by itself (Autopilot.h)
    long long frames = -1;   // frames to simulate, then quit; -1: run until stopped
    double fps = 60;         // frames per simulated second of the headless loop, > 0
    bool fpsGiven = false;
    std::string saveDir;     // empty: the platform's data folder
    std::string contentDir;  // empty: DefaultContentDir
    std::string screenshot;  // windowed counted runs: the last frame is written here (PNG)
    int windowWidth = 0;     // [px] of the window's drawing area, 64..8192; 0: the default size
    int windowHeight = 0;    // [px], 64..8192; 0 with windowWidth 0
    engine::ColorMode color = engine::ColorMode::Auto;  // the log's colour markup on the console
    std::string script;                                 // an input script to play; the run ends with it
    std::string record;                                 // write what the run is fed here (Replay.h)
    std::string replay;                                 // play a recording back headless
    bool hasSeed = false;
    std::uint32_t seed = 0;
};

// False with the reason for an unknown option, a missing or malformed value, both --seconds and
// --frames, or --screenshot with --headless or without a frame count.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

std::string UsageLine();
std::string HelpText();

// The source tree's content/ when it exists, else content/ next to the executable.
std::string DefaultContentDir(const char* argv0);

}  // namespace skyhop

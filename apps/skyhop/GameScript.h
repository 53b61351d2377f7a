// The game's side of --script: the debug commands a tester needs on top of the input lines, and
// the lookup of UI elements for taps.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/input/InputScript.h"
#include "engine/math/Vector2.h"

namespace skyhop {

// Commands, besides the input lines of engine/input/InputScript.h:
//   teleport start LAND_ID | teleport end LAND_ID   the player to a loaded land's start point or
//                                                   end point (its start point when it has none)
//   grant BOOSTER_ID                                the booster runs as if bought
//   print [LABEL...]                                one line of state: "[script] LABEL: ..."
//   wait-until ready | video | open SCREEN | closed SCREEN
//       the world is loaded and no load runs / a rewarded video is loaded / the screen is open /
//       the screen is not open; the lines after it wait
// Land and booster IDs are checked against the content before the run starts.
engine::InputScriptCommands GameScriptCommands();

// The screen the GUI controller made under `name` is open.
bool ScreenOpen(const std::string& name);
// The centre on screen of the UI element at a scene path, or at "SCREEN/child/path" inside a
// screen the GUI controller made; false when it is missing or hidden. Taps aim here.
bool LocateElement(const std::string& path, engine::Vector2& at);

// Reads and checks the script; the types must be registered and the resources root set.
engine::Result<std::unique_ptr<engine::InputScriptRunner>> LoadGameScript(const std::string& path);

// The runner's handlers, for runners built with more commands (recordings and replays).
engine::Result<bool> RunGameScriptCommand(const engine::InputScriptStep& step);
bool LocateScriptElement(const std::string& path, engine::Vector2& screenPoint);

// Before each frame: runs the lines due now; false once the script has ended or failed (the
// failure is logged), so the run stops.
bool AdvanceScript(engine::InputScriptRunner& script);
// The run's exit status: 0 when every line ran, 1 (with a line saying why) otherwise.
int ScriptExitStatus(const engine::InputScriptRunner& script);

}  // namespace skyhop

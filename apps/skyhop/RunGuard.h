// What a run needs before it starts and owes the player when it ends: absolute folders (so file
// addresses built from them are complete), the content the game cannot start without, and an
// exit status that says whether the run's progress was kept.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace skyhop {

// Exit statuses besides 0 (2 is a bad command line).
constexpr int kExitCannotStart = 1;  // no content folder, no save folder, content that does not load
constexpr int kExitNotSaved = 3;     // the run played on, but its progress is not on the disk

// `path` made absolute against the working directory, without "." and ".." steps.
std::string AbsoluteFolder(const std::string& path);

// Loads the content without which there is nothing to play: the world catalogue (with at least
// one land), the loading and game scenes and the player template, from the resources folder
// already set. The error is the one line to show: the loader's own (file, place and reason),
// which is then not logged a second time, and that the run cannot start.
engine::Status LoadEssentialContent();

// After the last save of the run: 0 when the preferences store says everything reached the
// disk; otherwise logs why not and gives kExitNotSaved.
int SaveExitStatus();

}  // namespace skyhop

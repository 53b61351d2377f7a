// What a bot made in test mode is meant to exercise; stored only.
#pragma once

namespace NPBot {

enum class ParkourTestType { PathFinding = 0, Suicide = 1 };

}  // namespace NPBot

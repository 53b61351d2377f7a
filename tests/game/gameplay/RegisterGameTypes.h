// Registration of every class that the game scene, the player and the lands name, for tests and
// benchmarks that load the real content.
#pragma once

#include "game/GameTypes.h"

namespace islandtest {

inline void RegisterEverything() {
    RegisterAllGameTypes();
}

}  // namespace islandtest

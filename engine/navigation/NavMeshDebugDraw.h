// The navigation mesh, links and agents as coloured lines, for the window's debug view (F3 toggles
// it there). Headless builds never draw; tests read the lines.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

class NavMeshDebugDraw {
public:
    // Off by default and after Loop::Reset.
    static bool enabled();
    static void SetEnabled(bool value);
    static void Toggle() { SetEnabled(!enabled()); }

    // Clears `out` and appends: polygon outlines of every tile in the mesh (coloured by area),
    // tile borders, each link as an arc from start to end (green activated, red switched off), and
    // for each agent a circle of its radius and its path corners. Keeps the storage.
    static void CollectLines(std::vector<DebugLine>& out);
};

}  // namespace engine

/*
 * Keeps one process-wide flag, initially off, and leaves line collection to NavWorld; CollectLines
 * does not check the flag itself.
 */
#include "engine/navigation/NavMeshDebugDraw.h"

#include "engine/navigation/detail/NavWorld.h"

namespace engine {

namespace {
bool& Flag() {
    static bool on = false;
    return on;
}
}  // namespace

bool NavMeshDebugDraw::enabled() {
    return Flag();
}
void NavMeshDebugDraw::SetEnabled(bool value) {
    Flag() = value;
}
void NavMeshDebugDraw::CollectLines(std::vector<DebugLine>& out) {
    detail::NavWorld::Get().CollectDebugLines(out);
}

}  // namespace engine

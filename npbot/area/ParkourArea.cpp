/*
 * Switches an area's links, obstacles and surfaces together, following the list of bots connected
 * to it. Start puts them in the off state, Connect turns them on, and Disconnect turns them off
 * once the list is empty.
 */
#include "npbot/area/ParkourArea.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "npbot/area/AreaPointGroup.h"

namespace NPBot {

namespace {
template <class T>
void EnableAll(const std::vector<engine::Ref<T>>& pieces, bool enable) {
    // Refs whose object is gone are skipped, so one removed piece does not stop the rest.
    for (const engine::Ref<T>& piece : pieces)
        if (T* p = piece.get()) p->SetEnabled(enable);
}
}  // namespace

void ParkourArea::Start() {
    EnableNavmesh(false);
}

void ParkourArea::EnableNavmesh(bool enable) {
    // With alwayActive set, a call with false still switches everything on.
    const bool on = alwayActive || enable;
    EnableAll(links, on);
    EnableAll(obstacles, on);
    EnableAll(surfaces, on);
}

void ParkourArea::Connect(engine::Behaviour* bot) {
    if (bot == nullptr) return;
    const bool listed =
        std::any_of(connectedBots.begin(), connectedBots.end(),
                    [bot](const engine::Ref<engine::Behaviour>& ref) { return ref.get() == bot; });
    if (!listed) connectedBots.emplace_back(bot);
    EnableNavmesh(true);
}

void ParkourArea::Disconnect(engine::Behaviour* bot) {
    // Bots destroyed from outside are dropped too, so they never keep an area switched on.
    std::erase_if(connectedBots,
                  [bot](const engine::Ref<engine::Behaviour>& ref) { return !ref || ref.get() == bot; });
    // With two bots listed, the first to leave changes nothing; the second switches the navigation
    // off.
    if (connectedBots.empty()) EnableNavmesh(false);
}

void ParkourArea::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("areaPointGroupPath", areaPointGroupPath);
    r.Field("alwayActive", alwayActive);
    r.Field("FirstPointGroup", FirstPointGroup);
    r.Field("links", links);
    r.Field("obstacles", obstacles);
    r.Field("surfaces", surfaces);
    r.Field("minFrontDistance", minFrontDistance);
    r.Field("drawGizmos", drawGizmos);
    r.Field("Skip", Skip);
}

}  // namespace NPBot

// The part of the course on one land: its graph of point groups, and the navigation pieces
// (surfaces, links, obstacles) that are switched on only while a bot is in or heading into it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class NavMeshLink;
class NavMeshObstacle;
class NavMeshSurface;
}  // namespace engine

namespace NPBot {

class AreaPointGroup;

class ParkourArea : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(ParkourArea, engine::Behaviour)

    // Names of the child objects that hold the authored suicide points and point groups.
    static constexpr const char* SuicideGroupName = "SuicidePoints";
    static constexpr const char* AreaPointGroupName = "AreaPointGroup";

    std::string areaPointGroupPath;               // authoring setting; not read at run time
    bool alwayActive = false;                     // the navigation pieces stay on with no bot connected
    engine::Ref<AreaPointGroup> FirstPointGroup;  // where bots enter; started bots are placed here
    std::vector<engine::Ref<engine::NavMeshLink>> links;
    std::vector<engine::Ref<engine::NavMeshObstacle>> obstacles;
    std::vector<engine::Ref<engine::NavMeshSurface>> surfaces;
    float minFrontDistance = 6;  // authoring setting [m]; not read at run time
    bool drawGizmos = false;     // authoring view only
    bool Skip = false;           // bots entering it are moved on to the next area at once

    // Position in the area manager's list when the manager started (0 for areas added later).
    int Index() const { return index; }
    void SetIndex(int value) { index = value; }
    // The bots in the area (as behaviours: the area only counts them, and sits below the bots).
    const std::vector<engine::Ref<engine::Behaviour>>& ConnectedBots() const { return connectedBots; }

    // Every link, then obstacle, then surface on (alwayActive || enable) or off.
    void EnableNavmesh(bool enable);
    // Adds the bot once, then switches the navigation on.
    void Connect(engine::Behaviour* bot);
    // Room for this many bots at once, so bots moving between areas allocate nothing.
    void ReserveBots(std::size_t count) { connectedBots.reserve(count); }
    // Removes every entry of the bot; with none left the navigation goes off.
    void Disconnect(engine::Behaviour* bot);

    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    int index = 0;
    std::vector<engine::Ref<engine::Behaviour>> connectedBots;
};

}  // namespace NPBot

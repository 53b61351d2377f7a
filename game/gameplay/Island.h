// The component at the root of every land template: the land's record, where the player arrives
// on it, and the trigger volume that tells the island manager the player has entered it.
#pragma once

#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/data/IslandData.h"

namespace engine {
class Transform;
}
class PlayerEnterTrigger;

class Island : public engine::Behaviour {
public:
    bool isFirstLand = false;  // authored; not read
    engine::AssetRef<IslandData> data;
    // Where the player arrives on this land; its rotation is the way the player then faces.
    engine::Ref<engine::Transform> playerStartPosition;
    // Where the player arrives when coming back from the next world; none for the start point.
    engine::Ref<engine::Transform> endPosition;
    engine::Ref<PlayerEnterTrigger> trigger;  // the volume covering the land

    engine::Transform* PlayerStartPosition() const { return playerStartPosition.get(); }
    // endPosition when set, else playerStartPosition.
    engine::Transform* EndPoint() const;
    IslandData* Data() const { return data.get(); }
    bool IsMine(const IslandData* other) const;
    bool IsMine(std::string_view landID) const;

    // Logs "enter_land" (every entry) and makes this land the standing land.
    void OnPlayerEnter();

    // Subscribes OnPlayerEnter to the trigger's event.
    void Start() override;
    void OnDestroy() override;

    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId triggerListener = 0;
};

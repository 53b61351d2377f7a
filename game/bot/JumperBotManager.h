// Ties the bot module to the world: gives the bot manager the player's profile and keeps its stage
// on the player's standing land, fills the area list as lands load, and switches bot making off
// while a world loads.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "kiln/common/Singleton.h"
#include "npbot/bot/ProfileData.h"

class IslandData;
class Island;
class ShopData;
class SkinData;
class WorldDatas;

// Inert until the game data has loaded; then follows the island manager's loading events.
class JumperBotManager : public KilnExtension::Singleton<JumperBotManager> {
public:
    // The physics layer of the "DeadGround" floors under the lands: bots' casts see it, the
    // player's body and sensor do not.
    static constexpr int DeadGroundLayer = 9;
    static constexpr const char* DeadGroundLayerName = "DeadGround";

    const std::shared_ptr<NPBot::ProfileData>& playerProfile() const { return profile; }

    void Init();
    void OnLoadWorldStart();
    void OnLoadWorldComplete(WorldDatas* world);
    void OnLoadedLand(Island* stage);
    void ChangeStandingLand(IslandData* land);
    void UpdateProgress();
    // A skin drawn without replacement from the whole catalogue; none for a record that is not one.
    static SkinData* GetRandomSkinData();

    void Start() override;
    engine::Routine IEStart();
    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;

private:
    std::shared_ptr<NPBot::ProfileData> profile;
    // Places in the skin catalogue not drawn yet this round (indexes, so a refill copies no
    // asset reference).
    std::vector<int> undrawnSkins;
    engine::ListenerId listeners[4] = {};
    bool initialized = false;
};

// The island manager: puts the current world (its surface and lands) into the scene, keeps the
// land the player stands on (saved) and the furthest land reached since the last fall, moves the
// player between lands and offers the way back after a fall below that land.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/data/IslandData.h"
#include "game/data/WorldDatas.h"
#include "game/manager/AppManager.h"
#include "kiln/common/Singleton.h"

namespace engine {
class GameObject;
}
class Island;

// World loads never interleave. A load asked for while another runs (through Load or by running
// the outer IELoadWorld directly, as the world gates do) waits until the running one has ended;
// of several loads waiting, only the latest is carried out: the earlier waiting ones end without
// loading and without their callback, since their world would be replaced at once anyway.
// Run the outer IELoadWorld on the island manager (StartRoutine of IslandManager::Ins()), not on
// an object of a land: the load destroys every land, and a routine dies with its object.
class IslandManager : public KilnExtension::Singleton<IslandManager>, public AppManager::WorldOwner {
public:
    static inline engine::Event<IslandData*> OnChangeStandingLand;
    static inline engine::Event<float> OnUpdateLoadingProgress;    // (0, 1] after each land of a load
    static inline engine::Event<WorldDatas*> OnChangeWorld;        // the very end of an outer load
    static inline engine::Event<> OnLoadWorldStart;                // after sky and fog are set
    static inline engine::Event<WorldDatas*> OnLoadWorldComplete;  // all lands of the world loaded
    static inline engine::Event<Island*> OnLoadedLand;             // a land placed and in Lands()

    // False until the first world load at start has ended and the player has been placed; true
    // for the rest of the run. The loading screen waits for it.
    bool IsInitilized = false;
    bool IsWorldReady() const override { return IsInitilized; }

    // The world whose lands are loaded (none before the first load).
    WorldDatas* currentWorld() const { return currentWorldRef.get(); }
    // lands[0] / the last land / lands[0]'s record; none while no land is loaded.
    Island* firstLand() const;
    Island* lastLand() const;
    IslandData* firstLandData() const;
    // The land the player last entered; firstLand's record until the first entry after start.
    IslandData* StandingLand() const;
    // Ignored until IsInitilized and when it is already the standing land; otherwise saves it
    // ("standing_land_id"), raises OnChangeStandingLand, raises the highest land and switches
    // the background music to the land's.
    void SetStandingLand(IslandData* value);
    // The furthest land reached since the last reset (none before the first load).
    IslandData* HighestLand() const { return highestLand.get(); }
    // The loaded lands of the current world, in the world's order.
    const std::vector<engine::Ref<Island>>& Lands() const { return lands; }
    engine::GameObject* Surface() const { return surface.get(); }
    // A world load is running or waiting to run.
    bool IsLoading() const { return loadRunning || waitingLoads > 0; }

    // Starts the outer world load on this manager.
    void Load(WorldDatas* world, bool showGUI, std::function<void()> finish);
    // Outer load: freezes the player, optional loading-world screen, inner load, callback.
    engine::Routine IELoadWorld(WorldDatas* world, bool showGUI, std::function<void()> finish);
    // Inner load: sky, fog, surface, destroys the old lands, loads the new ones.
    engine::Routine IELoadWorld(WorldDatas* worldData);
    engine::Routine IELoadSurface(WorldDatas* worldData);
    engine::Routine IEDestroyLands();
    engine::Routine IELoadLand(IslandData* landData);
    // Highest and standing land back to `land`.
    void InitFirstLand(Island* land);

    // Moves the player to a land, loading its world first (behind the loading-world screen)
    // when the current world lacks it; an ID that no world holds leads to the first world's first
    // land.
    void Go(IslandData* data);
    void Go(const std::string& landID);
    // Moves the player to a land of the loaded world (the first land for an ID not loaded).
    void FindLandToGo(const std::string& landID);
    // The loaded land with that ID; firstLand when none has it.
    Island* GetLand(std::string_view landID) const;
    // Index in Lands() of the first land with the record's ID; 0 when none has it.
    int GetLandIndex(const IslandData* data) const;
    void SetHighestLand(IslandData* landData);
    bool IsHigher(const IslandData* land, const IslandData* compare) const;

    // Listener of PlayerController::OnDead.
    void OnPlayerDead();
    // The player fell into dead water: back to the first land, then CheckGoBack.
    void EnterHole();
    // After a fall below the highest land: logs "dead_fall", opens BackToLandGUI for that land
    // one second of real time later, and resets the highest land to the first land at once.
    void CheckGoBack();

    void Start() override;
    engine::Routine IEStart();

    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;  // the app manager asks this manager whether the world is ready

private:
    // Moves the player's object under the game manager's object, out of any land.
    void ParentPlayerToGameManager();
    void TeleportPlayerTo(engine::Transform* point);
    engine::Routine IEOpenBackToLand(engine::Ref<IslandData> land);

    std::vector<engine::Ref<Island>> lands;
    engine::Ref<engine::GameObject> surface;
    engine::Ref<WorldDatas> currentWorldRef;
    engine::Ref<IslandData> standingLand;
    engine::Ref<IslandData> highestLand;
    int landCounter = 0;
    bool landsReady = false;  // the lands of currentWorld are all in place
    // Serialisation of outer loads: each request takes a ticket; a waiting request goes ahead
    // only if no later one has been made.
    unsigned long long loadTickets = 0;
    bool loadRunning = false;
    int waitingLoads = 0;
};

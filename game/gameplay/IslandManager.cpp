/*
 * Swaps one world's lands for another's in timed steps and tracks the land stood on and the
 * highest land reached. The outer IELoadWorld queues requests and freezes the player, then runs
 * the inner one, which sets the sky and replaces the surface and lands. Go teleports directly when
 * the land's world is in place; otherwise it loads that world and teleports in the callback.
 * Height is the index in lands, so that vector must keep the climbing order. IEStart waits for the
 * saved data and makes the first load, after which standing-land changes are accepted.
 */
#include "game/gameplay/IslandManager.h"

#include <memory>
#include <utility>

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/checkpoint/PlayerEnterTrigger.h"
#include "game/data/ListWorldData.h"
#include "game/data/ILandScreen.h"
#include "game/gameplay/Island.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/PlayerPrefKeys.h"
#include "game/player/PlayerController.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/audio/Vibrator.h"
#include "kiln/gui/GUIController.h"

namespace {

using API::LogEvent::FirebaseLogger;
using API::LogEvent::Parameter;
using KilnExtension::GUI::GUIController;

// Together these set the least length of a load: replacing 3 lands by 4 takes 0.5 + 3 × 0.1 + 4 ×
// 0.1 + 0.1 + 0.5 = 1.8 s of game time, plus the asset loading itself.
constexpr float LoadSettleSeconds = 0.5f;  // game time before and after a world's lands load
constexpr float LandStepSeconds = 0.1f;    // game time after each land is destroyed or loaded
constexpr float GoBackDelaySeconds = 1;    // real time from the fall to the back-to-land screen

const char* const LoadWorldScreen = "LoadWorldGUI";
const char* const BackToLandScreen = "BackToLandGUI";

void LogError(const std::string& text) {
    engine::Debug::LogError("[IslandManager] " + text);
}

PlayerController* ThePlayer() {
    GameManager* game = GameManager::Ins();
    return game != nullptr ? game->Player.get() : nullptr;
}

// The land's music, as a clip path of the resources folder ("" keeps the music playing).
void ChangeLandMusic(const std::string& clipPath) {
    KilnExtension::Audio::AudioManager* audio = KilnExtension::Audio::AudioManager::Ins();
    if (audio == nullptr || clipPath.empty()) return;
    std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(clipPath);
    if (!clip) {
        LogError("no music clip at \"" + clipPath + "\"");
        return;
    }
    audio->ChangeBGMusic(clip, false);
}

// Marks a load as running (or waiting) for as long as its routine lives: also when the routine is
// stopped or dies with its object, which may be another than the manager (a world gate).
class LoadMark {
public:
    // Each constructor sets one of the two member pointers and leaves the other null, so the
    // destructor undoes exactly what was done here.
    LoadMark(IslandManager* manager, bool IslandManager::*flag) : manager(manager), flag(flag) {
        manager->*flag = true;
    }
    LoadMark(IslandManager* manager, int IslandManager::*count) : manager(manager), count(count) {
        ++(manager->*count);
    }
    ~LoadMark() {
        // The routine may outlive the manager, hence the Ref and the null check before its members
        // are touched.
        IslandManager* m = manager.get();
        if (m == nullptr) return;
        if (flag != nullptr) m->*flag = false;
        if (count != nullptr) --(m->*count);
    }
    LoadMark(const LoadMark&) = delete;
    LoadMark& operator=(const LoadMark&) = delete;

private:
    engine::Ref<IslandManager> manager;
    bool IslandManager::*flag = nullptr;
    int IslandManager::*count = nullptr;
};

}  // namespace

Island* IslandManager::firstLand() const {
    return lands.empty() ? nullptr : lands.front().get();
}

Island* IslandManager::lastLand() const {
    return lands.empty() ? nullptr : lands.back().get();
}

IslandData* IslandManager::firstLandData() const {
    Island* land = firstLand();
    return land != nullptr ? land->Data() : nullptr;
}

IslandData* IslandManager::StandingLand() const {
    if (IslandData* standing = standingLand.get()) return standing;
    return firstLandData();
}

void IslandManager::SetStandingLand(IslandData* value) {
    // InitFirstLand calls this during the first load too; without the IsInitilized check it would
    // save the first land over the one the player left off on.
    if (!IsInitilized || value == nullptr) return;
    if (IslandData* standing = standingLand.get(); standing != nullptr && standing->ID == value->ID) return;
    standingLand = value;
    if (DataManager* data = DataManager::Ins()) {
        data->SetStandingLandID(value->ID);
    } else {
        engine::PlayerPrefs::SetString(PlayerPrefKeys::STANDING_LAND_ID, value->ID);
    }
    // Listeners already see the new StandingLand(), but HighestLand() is raised only after they
    // have run.
    OnChangeStandingLand.Invoke(value);
    SetHighestLand(value);
    ChangeLandMusic(value->BgMusic);
}

void IslandManager::Load(WorldDatas* world, bool showGUI, std::function<void()> finish) {
    StartRoutine(IELoadWorld(world, showGUI, std::move(finish)));
}

engine::Routine IslandManager::IELoadWorld(WorldDatas* world, bool showGUI, std::function<void()> finish) {
    // With A running as ticket 1 and B and C waiting as 2 and 3, loadTickets is 3 when A ends: B
    // finds 2 != 3 and gives up, while C goes ahead.
    const unsigned long long ticket = ++loadTickets;
    if (loadRunning) {
        LoadMark waiting(this, &IslandManager::waitingLoads);
        co_await engine::WaitWhile([this] { return loadRunning; });
        // A later request was made while this one waited: it replaces this one.
        if (ticket != loadTickets) co_return;
    }
    // No wait lies between the end of the waiting mark and this one, so IsLoading() never drops to
    // false for another routine in between.
    LoadMark running(this, &IslandManager::loadRunning);
    engine::Ref<WorldDatas> worldRef(world);

    currentWorldRef = world;
    // The player may be parented to a land, and IEDestroyLands would then take the player's object
    // down with it.
    ParentPlayerToGameManager();
    if (PlayerController* player = ThePlayer()) player->SetIsActivated(false);
    if (showGUI) GUIController::Ins()->Open(LoadWorldScreen);

    co_await engine::WaitForSeconds(LoadSettleSeconds);
    // A null world is logged, while one that has gone during the wait is skipped silently. Both
    // still reach the callback, the player's release and OnChangeWorld, which then passes null.
    if (world == nullptr) {
        LogError("no world to load; the scene keeps no lands");
    } else if (worldRef) {
        co_await IELoadWorld(world);
    }
    co_await engine::WaitForSeconds(LoadSettleSeconds);

    if (showGUI) GUIController::Ins()->Close(LoadWorldScreen);
    // The callback places the player while movement is still frozen. loadRunning is also still
    // true, so a load requested from inside it queues behind this one instead of interleaving.
    if (finish) finish();
    if (PlayerController* player = ThePlayer()) player->SetIsActivated(true);
    OnChangeWorld.Invoke(worldRef.get());
}

engine::Routine IslandManager::IELoadWorld(WorldDatas* worldData) {
    if (worldData == nullptr) {
        LogError("no world to load");
        co_return;
    }
    engine::Ref<WorldDatas> worldRef(worldData);
    // From here Go takes the loading path instead of searching a half-filled list of lands.
    landsReady = false;

    std::shared_ptr<engine::Material> sky;
    // An empty path leaves sky null, and that null is set, so the former world's sky does not
    // stay.
    if (!worldData->Skybox.empty()) sky = engine::Resources::Load<engine::Material>(worldData->Skybox);
    engine::RenderSettings::SetSkybox(sky);
    engine::RenderSettings::SetFogColor(worldData->FogColor);
    OnLoadWorldStart.Invoke();

    landCounter = 0;
    co_await IELoadSurface(worldData);
    co_await IEDestroyLands();

    // Re-read through the reference after every wait: the catalogue is not ours to keep alive.
    const std::size_t count = worldRef ? worldRef->Datas.size() : 0;
    for (std::size_t i = 0; i < count && worldRef; ++i) {
        IslandData* record = worldRef->Datas[i].get();
        if (record == nullptr) {
            LogError("world \"" + worldRef->Name + "\" lists a land that does not load (entry " +
                     std::to_string(i) + ")");
        } else {
            co_await IELoadLand(record);
        }
        co_await engine::WaitForSeconds(LandStepSeconds);
        // Entries are counted even when their land failed to load, so the progress still ends at
        // 1: four entries report 0.25, 0.5, 0.75 and 1.
        ++landCounter;
        OnUpdateLoadingProgress.Invoke(static_cast<float>(landCounter) / static_cast<float>(count));
    }
    if (lands.empty() && worldRef) LogError("world \"" + worldRef->Name + "\" has no land to stand on");

    InitFirstLand(firstLand());
    landsReady = true;
    co_await engine::WaitForSeconds(LandStepSeconds);
    OnLoadWorldComplete.Invoke(worldRef.get());
}

engine::Routine IslandManager::IELoadSurface(WorldDatas* worldData) {
    if (engine::GameObject* old = surface.get()) engine::Object::Destroy(old);
    // Cleared at once, so that Surface() is null for a world without a surface or when its
    // template fails to load.
    surface = nullptr;
    if (worldData == nullptr || !worldData->HasSurface) co_return;

    const std::string path = "Surfaces/Surface " + worldData->Name;
    std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync<engine::Template>(path);
    co_await request;
    std::shared_ptr<engine::Template> surfaceTemplate = request->GetAsset<engine::Template>();
    if (!surfaceTemplate) {
        LogError("no surface template at \"" + path + "\"; the world loads without its surface");
        co_return;
    }
    surface = engine::Instantiate(surfaceTemplate, transform());
}

engine::Routine IslandManager::IEDestroyLands() {
    // One land goes per step, which spreads the work over time: 5 lands take at least 0.5 s. Until
    // the final clear, the list still holds Refs to destroyed lands, so its readers must check
    // each entry.
    for (std::size_t i = 0; i < lands.size(); ++i) {
        if (Island* land = lands[i].get()) engine::Object::Destroy(land->gameObject());
        co_await engine::WaitForSeconds(LandStepSeconds);
    }
    lands.clear();
}

engine::Routine IslandManager::IELoadLand(IslandData* landData) {
    if (landData == nullptr) co_return;
    // Guards the raw landData pointer across the wait: once the record is gone, the check on this
    // Ref ends the routine before the pointer is used again.
    engine::Ref<IslandData> record(landData);
    const std::string path = landData->TemplatePath();
    std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync<engine::Template>(path);
    co_await request;
    std::shared_ptr<engine::Template> landTemplate = request->GetAsset<engine::Template>();
    // A land that does not load is left out; the loader has already said which file and why.
    if (!landTemplate || !record) co_return;
    Island* island = engine::Instantiate<Island>(landTemplate, transform());
    if (island == nullptr) co_return;
    // A template that names no record stands for the land it was loaded as.
    if (island->data.empty()) island->data.SetPath(engine::Resources::PathOf(landData));

    // The placement comes from the record and is applied before OnLoadedLand, so listeners find
    // the land where it belongs.
    island->transform()->SetPosition(landData->ScenePosition);
    island->transform()->SetRotation(engine::Quaternion::Euler(landData->SceneEulerAngles));
    // Appending in load order makes the index a measure of height. A land that failed leaves no
    // gap: if entry 1 of 3 is missing, entry 2 gets index 1.
    lands.emplace_back(island);
    OnLoadedLand.Invoke(island);
}

void IslandManager::InitFirstLand(Island* land) {
    if (land == nullptr) return;
    // Set directly, because SetStandingLand returns early before IsInitilized or for an unchanged
    // ID and would then leave the highest land of the former world in place.
    highestLand = land->Data();
    SetStandingLand(land->Data());
}

void IslandManager::Go(IslandData* data) {
    if (data == nullptr) return;
    Go(data->ID);
}

void IslandManager::Go(const std::string& landID) {
    ParentPlayerToGameManager();
    WorldDatas* world = currentWorld();
    // Has alone is not enough: the world may list the land while its objects are still being
    // loaded, which landsReady rules out.
    if (world != nullptr && landsReady && world->Has(landID)) {
        FindLandToGo(landID);
        return;
    }
    DataManager* data = DataManager::Ins();
    ListWorldData* worlds = data != nullptr ? data->Worlds() : nullptr;
    WorldDatas* target = worlds != nullptr ? worlds->FindWorld(landID) : nullptr;
    if (target == nullptr) {
        LogError("no world catalogue to find land \"" + landID + "\" in");
        return;
    }
    // The ID is captured by value, since the callback runs only after the load, when the caller's
    // string may be gone.
    Load(target, true, [this, landID] { FindLandToGo(landID); });
}

void IslandManager::FindLandToGo(const std::string& landID) {
    Island* land = GetLand(landID);
    if (land == nullptr) {
        LogError("no land is loaded to go to (\"" + landID + "\")");
        return;
    }
    TeleportPlayerTo(land->PlayerStartPosition());
    SetStandingLand(land->Data());
    // SetStandingLand can only raise the highest land, so it is assigned here to lower it as well.
    // Going to index 1 after reaching index 4 makes 1 the highest, and a later fall does not offer
    // land 4.
    highestLand = land->Data();
}

Island* IslandManager::GetLand(std::string_view landID) const {
    for (const engine::Ref<Island>& land : lands) {
        if (land && land->IsMine(landID)) return land.get();
    }
    // An unknown ID falls back to the first land, so null comes back only when there is no first
    // land either.
    return firstLand();
}

// The result 0 means either the first land or not found. A null record, or one from a world that
// is not loaded, therefore ranks level with the first land.
int IslandManager::GetLandIndex(const IslandData* data) const {
    if (data == nullptr) return 0;
    for (std::size_t i = 0; i < lands.size(); ++i) {
        if (lands[i] && lands[i]->IsMine(data)) return static_cast<int>(i);
    }
    return 0;
}

void IslandManager::SetHighestLand(IslandData* landData) {
    if (landData == nullptr) return;
    // The comparison is strict: with the highest at index 2, entering index 1 or 2 changes nothing
    // and entering index 3 raises it.
    if (GetLandIndex(highestLand.get()) < GetLandIndex(landData)) highestLand = landData;
}

// False for equal indexes, which includes two records that are both not loaded, as each counts as
// 0.
bool IslandManager::IsHigher(const IslandData* land, const IslandData* compare) const {
    return GetLandIndex(compare) < GetLandIndex(land);
}

void IslandManager::OnPlayerDead() {
    CheckGoBack();
}

void IslandManager::EnterHole() {
    if (Island* first = firstLand()) TeleportPlayerTo(first->PlayerStartPosition());
    KilnExtension::Vibrator::SoftVibrate();
    CheckGoBack();
}

void IslandManager::CheckGoBack() {
    IslandData* highest = highestLand.get();
    // With the highest land at index 4, standing on index 1 offers the way back to 4, while
    // standing on 4 ends here. A missing highest land, as before the first load, also ends here.
    if (highest == nullptr || GetLandIndex(StandingLand()) >= GetLandIndex(highest)) return;
    FirebaseLogger::LogEvent("dead_fall", Parameter("land_id", highest->ID));
    // The routine gets its own Ref to the land, so the reset of highestLand below does not change
    // which land is offered.
    StartRoutine(IEOpenBackToLand(engine::Ref<IslandData>(highest)));
    // At once, so a second fall before the player climbs again offers nothing.
    highestLand = firstLandData();
}

engine::Routine IslandManager::IEOpenBackToLand(engine::Ref<IslandData> land) {
    // Counted in real time, so a paused or slowed game does not hold the screen back.
    co_await engine::WaitForSecondsRealtime(GoBackDelaySeconds);
    if (!land) co_return;
    engine::Debug::Log("On Dead: " + land->Name);
    KilnExtension::GUI::BaseGUI* screen = GUIController::Ins()->GetGUI(BackToLandScreen);
    if (screen == nullptr) co_return;  // the controller has logged the missing template
    screen->Open();
    // The land is handed over after Open, so a screen must be able to take SetLand while it is
    // already open.
    if (auto* landScreen = dynamic_cast<ILandScreen*>(screen)) {
        landScreen->SetLand(land.get());
    } else {
        LogError(std::string(BackToLandScreen) + " cannot be handed a land");
    }
}

void IslandManager::SetUp() {
    AppManager::SetWorldOwner(this);
}

void IslandManager::Start() {
    // Never unsubscribed (the game scene lives for the run); a dead manager's listener does nothing.
    PlayerController::OnDead.Subscribe([self = engine::Ref<IslandManager>(this)] {
        if (self) self->OnPlayerDead();
    });
    StartRoutine(IEStart());
}

engine::Routine IslandManager::IEStart() {
    // The saved land and world are read only once the data manager exists and has finished
    // loading.
    co_await engine::WaitUntil([] {
        DataManager* data = DataManager::Ins();
        return data != nullptr && data->IsLoaded();
    });
    DataManager* data = DataManager::Ins();
    if (data == nullptr) co_return;
    const std::string landID = data->StandingLandID();
    Load(data->StandingWorld(), false, [this, landID] {
        engine::Debug::Log("Go: " + landID);
        Go(landID);
        // Set after Go, so the placement itself neither saves nor raises a standing-land change.
        // When Go has to load another world, this turns true while that load is still queued.
        IsInitilized = true;
        // A player that already stood inside the land's volume when placed there entered it while
        // entries were ignored (the entry itself was logged then): it stands there now. Otherwise
        // its first step on the land does it.
        Island* placed = waitingLoads == 0 ? GetLand(landID) : nullptr;
        // placed is null when Go has queued a further load, since the lands present now are about
        // to be replaced.
        if (placed != nullptr && placed->trigger && placed->trigger->HasPlayer())
            SetStandingLand(placed->Data());
    });
}

void IslandManager::ParentPlayerToGameManager() {
    PlayerController* player = ThePlayer();
    GameManager* game = GameManager::Ins();
    if (player == nullptr || game == nullptr) return;
    player->transform()->SetParent(game->transform(), true);
}

void IslandManager::TeleportPlayerTo(engine::Transform* point) {
    PlayerController* player = ThePlayer();
    if (player == nullptr || point == nullptr) return;
    player->Teleport(point, true);
}

// Adds no fields of its own, as the manager's state is built up at run time.
void IslandManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<IslandManager>::Reflect(r);
}

#include "game/bot/JumperBotManager.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Ref.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/data/ListShopData.h"
#include "game/data/ListWorldData.h"
#include "game/data/SkinData.h"
#include "game/data/WorldDatas.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/DataManager.h"
#include "kiln/extensions/ListExtension.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/ParkourBotManager.h"

void JumperBotManager::SetUp() {
    // The floors that end a bot's fall are invisible to the player: no contact, no ground sensing.
    engine::LayerMask::SetLayerName(DeadGroundLayer, DeadGroundLayerName);
    for (int layer = 0; layer < engine::LayerMask::kLayerCount; ++layer)
        engine::Physics::IgnoreLayerCollision(layer, DeadGroundLayer, true);
}

void JumperBotManager::Start() {
    StartRoutine(IEStart());
}

engine::Routine JumperBotManager::IEStart() {
    for (;;) {
        const DataManager* data = DataManager::Ins();
        if (data != nullptr && data->IsLoaded()) break;
        co_await engine::NextFrame{};
    }
    Init();
    UpdateProgress();
}

void JumperBotManager::Init() {
    if (initialized) return;
    initialized = true;
    profile = std::make_shared<NPBot::ProfileData>("", 0, true);
    if (NPBot::ParkourBotManager* bots = NPBot::ParkourBotManager::Ins()) bots->Initialize(profile);
    // The island manager's events are static and outlive this scene: each listener holds the
    // manager weakly, so one left from an earlier scene does nothing.
    engine::Ref<JumperBotManager> self(this);
    listeners[0] = IslandManager::OnChangeStandingLand.Subscribe([self](IslandData* land) {
        if (self) self->ChangeStandingLand(land);
    });
    listeners[1] = IslandManager::OnLoadWorldStart.Subscribe([self] {
        if (self) self->OnLoadWorldStart();
    });
    listeners[2] = IslandManager::OnLoadWorldComplete.Subscribe([self](WorldDatas* world) {
        if (self) self->OnLoadWorldComplete(world);
    });
    listeners[3] = IslandManager::OnLoadedLand.Subscribe([self](Island* land) {
        if (self) self->OnLoadedLand(land);
    });
    // The first world may have finished loading before the game data was ready here.
    IslandManager* islands = IslandManager::Ins();
    if (islands != nullptr && islands->currentWorld() != nullptr && !islands->IsLoading()) {
        for (const engine::Ref<Island>& land : islands->Lands()) OnLoadedLand(land.get());
        OnLoadWorldComplete(islands->currentWorld());
    }
}

void JumperBotManager::OnLoadWorldStart() {
    if (NPBot::ParkourBotManager* bots = NPBot::ParkourBotManager::Ins()) {
        bots->IsOn = false;
        bots->ClearBots();
    }
    if (NPBot::ParkourAreaManager* areas = NPBot::ParkourAreaManager::Ins()) areas->ClearAreas();
}

void JumperBotManager::OnLoadWorldComplete(WorldDatas* world) {
    NPBot::ParkourAreaManager* areas = NPBot::ParkourAreaManager::Ins();
    // A world none of whose lands has navigation plays without bots.
    bool runnable = false;
    if (areas != nullptr)
        for (const engine::Ref<NPBot::ParkourArea>& area : areas->Areas())
            runnable = runnable || (area && !area->Skip);
    if (NPBot::ParkourBotManager* bots = NPBot::ParkourBotManager::Ins()) bots->IsOn = runnable;
    const DataManager* data = DataManager::Ins();
    if (areas == nullptr || world == nullptr || data == nullptr || data->Worlds() == nullptr) return;
    const IslandData* first = world->Datas.empty() ? nullptr : world->Datas.front().get();
    areas->FirstAreaIndex = first != nullptr ? data->Worlds()->GetIndex(first->ID) : 0;
}

void JumperBotManager::OnLoadedLand(Island* stage) {
    if (stage == nullptr) return;
    NPBot::ParkourArea* area = stage->GetComponent<NPBot::ParkourArea>();
    if (area == nullptr) return;
    // Baked now that the land stands where it plays, so the first bot does not pay for it. A land
    // whose bake fails (the surface says why, naming the land) keeps its stage, and bots pass it
    // by as they pass a skipped area.
    engine::NavMesh::UpdatePending();
    for (const engine::Ref<engine::NavMeshSurface>& surface : area->surfaces) {
        const engine::NavMeshSurface* s = surface.get();
        if (s != nullptr && s->isActiveAndEnabled() && !s->hasData()) area->Skip = true;
    }
    if (NPBot::ParkourAreaManager* areas = NPBot::ParkourAreaManager::Ins()) areas->AddArea(area);
}

void JumperBotManager::ChangeStandingLand(IslandData*) {
    UpdateProgress();
    if (NPBot::ParkourBotManager* bots = NPBot::ParkourBotManager::Ins()) bots->UpdateConfigs();
}

void JumperBotManager::UpdateProgress() {
    const DataManager* data = DataManager::Ins();
    if (profile && data != nullptr) profile->SetStage(data->GetStandingLandIndex());
}

SkinData* JumperBotManager::GetRandomSkinData() {
    JumperBotManager* self = Ins();
    const DataManager* data = DataManager::Ins();
    if (self == nullptr || data == nullptr || data->Skins() == nullptr) return nullptr;
    const auto& skins = data->Skins()->Datas;
    if (skins.empty()) return nullptr;
    if (self->undrawnSkins.empty())
        for (int i = 0; i < static_cast<int>(skins.size()); ++i) self->undrawnSkins.push_back(i);
    const int drawn = KilnExtension::ListExtension::PopRandomElement(self->undrawnSkins);
    if (drawn < 0 || drawn >= static_cast<int>(skins.size())) {
        self->undrawnSkins.clear();  // the catalogue changed size: start a new round next time
        return nullptr;
    }
    return dynamic_cast<SkinData*>(skins[static_cast<std::size_t>(drawn)].get());
}

void JumperBotManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<JumperBotManager>::Reflect(r);
}

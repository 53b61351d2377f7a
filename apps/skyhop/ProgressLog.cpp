#include "apps/skyhop/ProgressLog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/LoadingManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/HomeGUI.h"

namespace skyhop {

namespace {

constexpr int GameSceneIndex = 1;

void LogPercent(int percent) {
    char line[32];
    std::snprintf(line, sizeof line, "Loading %d%%", percent);
    engine::Debug::Log(line);
}

}  // namespace

ProgressLog::ProgressLog() {
    sceneListener = engine::SceneManager::sceneLoaded.Subscribe([this](engine::Scene* scene) {
        if (scene == nullptr || scene->buildIndex() != GameSceneIndex || gameSceneLoaded) return;
        gameSceneLoaded = true;
        LogPercent(100);
    });
}

ProgressLog::~ProgressLog() {
    engine::SceneManager::sceneLoaded.Unsubscribe(sceneListener);
}

void ProgressLog::Update() {
    if (!gameSceneLoaded) {
        const LoadingManager* loading = engine::Object::FindObjectOfType<LoadingManager>();
        if (loading != nullptr && loading->IsLoading()) {
            const int step = static_cast<int>(std::floor(loading->ShownProgress() * 10.0f + 1e-4f));
            if (step > loggedStep && step < 10) {
                loggedStep = step;
                LogPercent(step * 10);
            }
        }
    }
    if (!cataloguesLogged) {
        const DataManager* data = DataManager::Ins();
        if (data != nullptr && data->IsLoaded()) {
            cataloguesLogged = true;
            const int skins = data->Skins() != nullptr ? static_cast<int>(data->Skins()->Datas.size()) : 0;
            const int worlds = data->Worlds() != nullptr ? static_cast<int>(data->Worlds()->Datas.size()) : 0;
            const int lands =
                data->Worlds() != nullptr ? static_cast<int>(data->Worlds()->GetAllLands().size()) : 0;
            char counts[96];
            std::snprintf(counts, sizeof counts, "Catalogues loaded: %d skins, %d worlds, %d lands", skins,
                          worlds, lands);
            engine::Debug::Log(std::string(counts) + "; standing on \"" + data->StandingLandID() + "\"");
        }
    }
    if (!homeLogged && gameSceneLoaded) {
        const HomeGUI* home = engine::Object::FindObjectOfType<HomeGUI>();
        if (home != nullptr) {
            homeLogged = true;
            char line[64];
            std::snprintf(line, sizeof line, "Home screen open at %.2f s", engine::Time::unscaledTime());
            engine::Debug::Log(line);
        }
    }
}

void ProgressLog::Finish() const {
    const GameManager* game = GameManager::Ins();
    const PlayerController* player = game != nullptr ? game->Player.get() : nullptr;
    if (player == nullptr) {
        engine::Debug::Log("Run ended before the player was placed");
        return;
    }
    const engine::Vector3 p = player->transform()->position();
    const IslandManager* islands = IslandManager::Ins();
    const IslandData* land = islands != nullptr ? islands->StandingLand() : nullptr;
    char line[160];
    std::snprintf(line, sizeof line, "Player at (%.2f, %.2f, %.2f), %s, standing land \"%s\"", p.x, p.y, p.z,
                  player->IsGrounded() ? "on the ground" : "in the air",
                  land != nullptr ? land->ID.c_str() : "");
    engine::Debug::Log(line);
}

}  // namespace skyhop

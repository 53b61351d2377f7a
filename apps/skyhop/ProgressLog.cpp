/*
 * Writes a run's milestones to the log by polling the game's managers after each frame and
 * comparing what it finds with flags and counters kept from earlier frames. Two static events,
 * scene loading and bots connecting, are subscribed to for the object's lifetime. The scene event
 * ends the loading lines and opens the way for the home screen line, while bots and catalogues are
 * watched from the start. Managers that do not exist yet are skipped and looked up again on the
 * next frame.
 */
#include "apps/skyhop/ProgressLog.h"

#include <algorithm>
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
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"

namespace skyhop {

namespace {

// The build index by which the scene listener tells the game scene from others that load.
constexpr int GameSceneIndex = 1;

void LogPercent(int percent) {
    char line[32];
    std::snprintf(line, sizeof line, "Loading %d%%", percent);
    engine::Debug::Log(line);
}

}  // namespace

ProgressLog::ProgressLog() {
    sceneListener = engine::SceneManager::sceneLoaded.Subscribe([this](engine::Scene* scene) {
        // Only the first load of the game scene counts; loading it again does not repeat the 100 %
        // line.
        if (scene == nullptr || scene->buildIndex() != GameSceneIndex || gameSceneLoaded) return;
        gameSceneLoaded = true;
        LogPercent(100);
    });
    connectListener =
        NPBot::ParkourBotManager::OnConnectNotify.Subscribe([](const std::string& name, bool connected) {
            engine::Debug::Log(name + (connected ? " Connected" : " Disconnected"));
        });
}

// The scene listener holds a pointer to this object, and the events are static and outlive it, so
// both subscriptions have to end here.
ProgressLog::~ProgressLog() {
    engine::SceneManager::sceneLoaded.Unsubscribe(sceneListener);
    NPBot::ParkourBotManager::OnConnectNotify.Unsubscribe(connectListener);
}

void ProgressLog::Update() {
    if (!gameSceneLoaded) {
        const LoadingManager* loading = engine::Object::FindObjectOfType<LoadingManager>();
        if (loading != nullptr && loading->IsLoading()) {
            // Tenths of the bar: 0.47 gives step 4, logged as 40 %. The small addition lets a
            // value just under a tenth through float rounding count as that tenth.
            const int step = static_cast<int>(std::floor(loading->ShownProgress() * 10.0f + 1e-4f));
            // A jump from 0.2 to 0.5 logs only 50 %, and a bar that falls back logs nothing. Step
            // 10 is left to the scene listener, so 100 % means that the scene has loaded.
            if (step > loggedStep && step < 10) {
                loggedStep = step;
                LogPercent(step * 10);
            }
        }
    }
    UpdateBots();
    if (!cataloguesLogged) {
        const DataManager* data = DataManager::Ins();
        if (data != nullptr && data->IsLoaded()) {
            cataloguesLogged = true;
            // A catalogue that is missing after loading is counted as 0 rather than holding the
            // line back.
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
            // The flag also ends the object search, which is otherwise made on every frame.
            homeLogged = true;
            char line[64];
            std::snprintf(line, sizeof line, "Home screen open at %.2f s", engine::Time::unscaledTime());
            engine::Debug::Log(line);
        }
    }
}

// A bot's stage rising above the stage it had when first seen in the race, once per rise.
void ProgressLog::UpdateBots() {
    NPBot::ParkourBotManager* manager = NPBot::ParkourBotManager::Ins();
    if (manager == nullptr) return;
    // Must run before the lookup below: a bot that is gone or disconnected is forgotten, so if it
    // comes back its stage then is a new starting point and not a rise.
    std::erase_if(seenBots, [](const SeenBot& seen) { return !seen.bot || !seen.bot->IsConnected(); });
    for (const engine::Ref<NPBot::ParkourBot>& ref : manager->createdBots()) {
        NPBot::ParkourBot* bot = ref.get();
        if (bot == nullptr || !bot->IsConnected()) continue;
        auto it = std::find_if(seenBots.begin(), seenBots.end(),
                               [bot](const SeenBot& s) { return s.bot.get() == bot; });
        const int stage = bot->Profile().Stage();
        if (it == seenBots.end()) {
            seenBots.push_back({bot, stage});
            continue;
        }
        // Stages count from 0 and are logged from 1, so going from 2 to 3 logs "reached stage 4".
        if (stage > it->stage) {
            char line[160];
            std::snprintf(line, sizeof line, "Bot %s reached stage %d", bot->Profile().Name.c_str(),
                          stage + 1);
            engine::Debug::Log(line);
        }
        // Follows falls too: a bot that goes from 5 to 3 and then to 4 is logged again for the
        // second rise.
        it->stage = stage;
    }
    if (engine::Time::time() >= nextRankingTime) {
        // Counted from now, not from the planned time, so a long frame is followed by one line and
        // not by several to catch up. The time moves on even if LogRanking has nothing to write
        // yet.
        nextRankingTime = engine::Time::time() + RankingPeriod;
        LogRanking();
    }
}

// Places follow the order in which GetProfiles gives the profiles; nothing is sorted here. Each
// entry is cut at 95 characters, so a very long name shortens its own entry only.
void ProgressLog::LogRanking() const {
    NPBot::ParkourBotManager* manager = NPBot::ParkourBotManager::Ins();
    if (manager == nullptr || !manager->isInitialized()) return;
    std::string line = "Ranking:";
    int place = 0;
    for (const auto& profile : manager->GetProfiles()) {
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s %d. %s (stage %d)", place == 0 ? "" : ",", place + 1,
                      profile->IsPlayer ? "You" : profile->Name.c_str(), profile->Stage() + 1);
        line += entry;
        ++place;
    }
    engine::Debug::Log(line);
}

// Reads the managers afresh and relies on nothing Update has stored, so it also works for a run
// that ended while loading.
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
    LogRanking();
}

}  // namespace skyhop

// Test scene for the worlds and lands: the real content folder, the managers of the game scene
// (data, game, island, GUI, analytics with a recording client, ads on the simulator), the
// authored player, and a journal of the island manager's events in the order they were raised.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseLogger.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/WebRequest.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/IAnalyticsClient.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/checkpoint/PlayerEnterTrigger.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/AppManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "kiln/gui/GUIController.h"
#include "tests/game/gameplay/RegisterGameTypes.h"

namespace islandtest {

// What reaches the analytics client, as "name(param=value,...)".
class RecordingAnalytics : public engine::IAnalyticsClient {
public:
    using IAnalyticsClient::LogEvent;
    void SetAnalyticsCollectionEnabled(bool e) override { enabled = e; }
    bool IsAnalyticsCollectionEnabled() const override { return enabled; }
    void SetUserProperty(const std::string&, const std::string&) override {}
    void SetSessionTimeoutDuration(double) override {}
    void LogEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& params) override {
        std::string line = name + "(";
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i) line += ",";
            line += params[i].Name + "=";
            if (auto* s = std::get_if<std::string>(&params[i].Value)) line += *s;
        }
        sent.push_back(line + ")");
    }
    // The events of one name, in order.
    std::vector<std::string> Named(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& line : sent)
            if (line.compare(0, name.size() + 1, name + "(") == 0) out.push_back(line);
        return out;
    }

    std::vector<std::string> sent;
    bool enabled = false;
};

class IslandScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterEverything(); }

    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::PlayerPrefs::DeleteAll();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        analytics = std::make_shared<RecordingAnalytics>();
        engine::Services::Install(std::shared_ptr<engine::IAnalyticsClient>(analytics));
        // No address: the fetch fails at once and the defaults apply, which releases analytics.
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(
            std::make_shared<engine::RemoteConfigClient>(engine::RemoteConfigSettings{})));
        engine::AdNetworkSettings ads;
        ads.InitLatencySeconds = 0;
        ads.LoadLatencyMinSeconds = ads.LoadLatencyMaxSeconds = 0.1;
        ads.FillRate = 0;  // no ad ever loads unless a test asks for the cheating switch
        engine::Services::Install(
            std::shared_ptr<engine::IAdNetwork>(std::make_shared<engine::AdNetworkSimulator>(ads)));
        Subscribe();
    }

    void TearDown() override {
        loop.Reset();
        engine::WebRequest::Shutdown();
        engine::MainThread::Drain();
        engine::Time::SetTimeScale(1);
        ClearEvents();
        engine::Resources::ClearCache();
        engine::PlayerPrefs::DeleteAll();
    }

    static void ClearEvents() {
        IslandManager::OnChangeStandingLand.Clear();
        IslandManager::OnUpdateLoadingProgress.Clear();
        IslandManager::OnChangeWorld.Clear();
        IslandManager::OnLoadWorldStart.Clear();
        IslandManager::OnLoadWorldComplete.Clear();
        IslandManager::OnLoadedLand.Clear();
        PlayerController::OnDead.Clear();
        API::Ads::AdManager::OnCallShowAds.Clear();
        API::RemoteConfig::RemoteConfigManager::OnFetchComplete.Clear();
    }

    void Subscribe() {
        IslandManager::OnLoadWorldStart += [this] { Note("start"); };
        IslandManager::OnUpdateLoadingProgress += [this](float p) {
            char text[32];
            std::snprintf(text, sizeof text, "progress %.2f", p);
            Note(text);
        };
        IslandManager::OnLoadedLand += [this](Island* land) {
            Note("land " + (land && land->Data() ? land->Data()->ID : std::string("?")));
        };
        IslandManager::OnLoadWorldComplete +=
            [this](WorldDatas* w) { Note("complete " + (w ? w->ID : "?")); };
        IslandManager::OnChangeWorld += [this](WorldDatas* w) { Note("world " + (w ? w->ID : "?")); };
        IslandManager::OnChangeStandingLand +=
            [this](IslandData* d) { Note("standing " + (d ? d->ID : "?")); };
        API::Ads::AdManager::OnCallShowAds += [this](const std::string& type, const std::string& placement,
                                                     bool) { adCalls.push_back(type + " " + placement); };
    }

    void Note(const std::string& entry) { journal.push_back(entry); }
    // Journal entries that start with `prefix`, in order.
    std::vector<std::string> Journal(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
        return out;
    }

    // The game scene's services and managers, the authored player, and the island manager
    // (whose start begins the first world load).
    void BuildGame(bool cheatingAds = false, engine::Vector3 playerAt = engine::Vector3(0, -200, 0)) {
        auto* services = engine::GameObject::Create("Services");
        services->AddComponent<API::RemoteConfig::RemoteConfigManager>();
        services->AddComponent<API::LogEvent::FirebaseLogger>();
        auto* adObject = engine::GameObject::Create("Ad Manager");
        adObject->SetActive(false);
        ads = adObject->AddComponent<API::Ads::AdManager>();
        ads->IsCheating = cheatingAds;
        adObject->SetActive(true);

        engine::GameObject::Create("App Manager")->AddComponent<AppManager>();
        gameManager = engine::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        engine::GameObject::Create("Data Manager")->AddComponent<DataManager>();
        std::shared_ptr<engine::Template> playerTemplate = engine::Resources::LoadTemplate("Prefabs/Player");
        ASSERT_NE(playerTemplate, nullptr);
        // Far from every land unless a test places it.
        player =
            engine::Instantiate<PlayerController>(playerTemplate, playerAt, engine::Quaternion::identity());
        ASSERT_NE(player, nullptr);
        gameManager->Player = player;
        islands = engine::GameObject::Create("Island Manager")->AddComponent<IslandManager>();
    }

    // Runs frames of 1/60 s until the start-up load has placed the player.
    void StartGame(bool cheatingAds = false) {
        BuildGame(cheatingAds);
        ASSERT_TRUE(loop.RunUntil([this] { return islands->IsInitilized; }, 60 * 20));
    }

    // StartGame, then a second for the player to drop onto the land it was placed on and enter
    // its trigger.
    void StartSettledGame(bool cheatingAds = false) {
        StartGame(cheatingAds);
        loop.Run(60);
    }

    // Frames until no world load runs or waits.
    bool RunUntilLoaded(int maxFrames = 60 * 30) {
        return loop.RunUntil([this] { return !islands->IsLoading(); }, maxFrames);
    }

    Island* Land(const std::string& id) const {
        for (const auto& land : islands->Lands())
            if (land && land->IsMine(id)) return land.get();
        return nullptr;
    }
    // The player's collider enters the land's trigger volume.
    void Enter(const std::string& id) {
        Island* land = Land(id);
        ASSERT_NE(land, nullptr) << id;
        ASSERT_NE(land->trigger.get(), nullptr) << id;
        land->trigger->OnPlayerEnter.Invoke();
    }
    std::string Standing() const {
        IslandData* d = islands->StandingLand();
        return d ? d->ID : "";
    }
    std::string Highest() const {
        IslandData* d = islands->HighestLand();
        return d ? d->ID : "";
    }
    bool ScreenOpen(const std::string& name) const {
        for (const auto& [screenName, screen] : KilnExtension::GUI::GUIController::Ins()->InstantiatedGUIs())
            if (screenName == name && screen && screen->gameObject()->activeSelf()) return true;
        return false;
    }
    // Horizontal and vertical distance of the player from the point.
    float DistanceTo(const engine::Transform* point) const {
        return (player->transform()->position() - point->position()).magnitude();
    }

    engine::Loop loop;
    std::shared_ptr<RecordingAnalytics> analytics;
    API::Ads::AdManager* ads = nullptr;
    GameManager* gameManager = nullptr;
    PlayerController* player = nullptr;
    IslandManager* islands = nullptr;
    std::vector<std::string> journal;
    std::vector<std::string> adCalls;
};

}  // namespace islandtest

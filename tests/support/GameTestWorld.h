// The game test world shared by the game, navigation and bot suites: a headless loop stepped in
// frames of one physics step, static boxes and characters built as the player template builds
// them, the real game scene on the real content (managers, the authored player, the island
// manager's lands), and a journal of events and log lines in the order they happened.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseLogger.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/net/WebRequest.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/IAnalyticsClient.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/checkpoint/PlayerEnterTrigger.h"
#include "game/data/IslandData.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleData.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/AppManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "kiln/gui/GUIController.h"
#include "tests/support/AdManagerMaker.h"

namespace testsupport {

// Frames of the world last one physics step, so "a frame" and "a step" are the same.
constexpr float kStep = 0.02f;  // [s]

// Sets its body's velocity anew every step, as the player controller does, so pushes show as the
// extra velocity of the following step only.
class VelocityHolder : public engine::Behaviour {
public:
    engine::Vector3 velocity;
    void FixedUpdate() override {
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    }
};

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

// Small worlds (boxes, characters) need nothing but the fixture. The game scene (UseGameScene,
// or the GameSceneWorld preset below) brings the content folder, the services and the journal
// of the island manager's events; what it installs is undone after the test.
class GameTestWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterPhysicsTypes();
        RegisterGamePlayerTypes();
    }
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::PlayerPrefs::DeleteAll();
    }
    void TearDown() override {
        loop.Reset();
        for (auto it = atTearDown.rbegin(); it != atTearDown.rend(); ++it) (*it)();
        atTearDown.clear();
        engine::PlayerPrefs::DeleteAll();
    }

    // --- Stepping and recording ---

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Step(kStep);
    }
    // Steps until the character is grounded and at rest (at most `maxFrames`).
    bool Settle(PlayerController* character, int maxFrames = 200) {
        int still = 0;
        for (int i = 0; i < maxFrames && still < 5; ++i) {
            loop.Step(kStep);
            still = character->IsGrounded() && std::abs(character->LastVelocity().y) < 1e-3f ? still + 1 : 0;
        }
        return still >= 5;
    }
    void Note(const std::string& entry) { journal.push_back(entry); }
    // Journal entries that start with `prefix`, in order.
    std::vector<std::string> Journal(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (e.compare(0, prefix.size(), prefix) == 0) out.push_back(e);
        return out;
    }
    // Every log line of the test so far (lines a test's own LogCapture took are not here).
    std::vector<engine::LogLine> LogLines() const { return worldLog.Lines(); }

    // --- Small worlds ---

    // A static box (a trigger with `trigger`) centred at `center`.
    engine::BoxCollider* Box(const engine::Vector3& center, const engine::Vector3& size, bool trigger = false,
                             const std::string& name = "Box") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    engine::BoxCollider* Ground(const engine::Vector3& center, const engine::Vector3& size,
                                const std::string& name = "Ground") {
        return Box(center, size, false, name);
    }
    // A wide static floor whose top is at `top`.
    engine::BoxCollider* Floor(float top = 0, const std::string& name = "Ground") {
        return Ground(engine::Vector3(0, top - 0.5f, 0), engine::Vector3(40, 1, 40), name);
    }

    // A sphere body tagged "Player", without gravity unless asked.
    engine::Rigidbody* PlayerBody(const engine::Vector3& position, bool gravity = false, float mass = 1) {
        engine::GameObject* go = engine::GameObject::Create("Player Body");
        go->SetTag("Player");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetMass(mass);
        return body;
    }

    // Root (capsule, body, Mover, PlayerController) with a graphic child, woken together as an
    // instantiated template is.
    PlayerController* Character(const engine::Vector3& position, bool activated = true) {
        engine::GameObject* root = engine::GameObject::Create("Player");
        root->SetTag("Player");
        root->SetActive(false);
        root->transform()->SetPosition(position);
        root->AddComponent<engine::CapsuleCollider>();
        root->AddComponent<engine::Rigidbody>();
        root->AddComponent<Mover>();
        auto* controller = root->AddComponent<PlayerController>();
        controller->deadFallVelocity = -25;
        engine::GameObject* graphic = engine::GameObject::Create("Graphic");
        graphic->transform()->SetParent(root->transform(), false);
        graphic->AddComponent<PlayerGraphic>();
        root->SetActive(true);
        controller->SetIsActivated(activated);
        return controller;
    }
    // A Character that is the game manager's player (a game manager is made when there is none).
    PlayerController* GamePlayer(const engine::Vector3& position) {
        PlayerController* controller = Character(position);
        if (!GameManager::Ins()) engine::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        GameManager::Ins()->Player = controller;
        return controller;
    }

    engine::Camera* MainCamera(float yaw) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        return go->AddComponent<engine::Camera>();
    }

    // --- The game scene on the real content ---

    // Every class the content names, the content folder, the services of the game scene (a
    // recording analytics client, a remote-config client without address, ads on a simulator
    // that never fills) and the journal of the island manager's events.
    void UseGameScene() {
        RegisterAllGameTypes();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        analytics = std::make_shared<RecordingAnalytics>();
        engine::Services::Install(std::shared_ptr<engine::IAnalyticsClient>(analytics));
        // No address: the fetch fails at once and the defaults apply, which releases analytics.
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(
            std::make_shared<engine::RemoteConfigClient>(engine::RemoteConfigSettings{})));
        engine::AdNetworkSettings adSettings;
        adSettings.InitLatencySeconds = 0;
        adSettings.LoadLatencyMinSeconds = adSettings.LoadLatencyMaxSeconds = 0.1;
        adSettings.FillRate = 0;  // no ad ever loads unless a test asks for the cheating switch
        engine::Services::Install(
            std::shared_ptr<engine::IAdNetwork>(std::make_shared<engine::AdNetworkSimulator>(adSettings)));
        SubscribeGameEvents();
        atTearDown.push_back([] {
            engine::WebRequest::Shutdown();
            engine::MainThread::Drain();
            engine::Time::SetTimeScale(1);
            ClearGameEvents();
            engine::Resources::ClearCache();
        });
    }

    static void ClearGameEvents() {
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

    void SubscribeGameEvents() {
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

    // One land's template at the land's authored pose, as the island manager places it, without
    // the managers around it.
    Island* PlaceLand(const IslandData* land) {
        auto landTemplate = engine::Resources::LoadTemplate(land->TemplatePath());
        if (!landTemplate) return nullptr;
        Island* island = engine::Instantiate<Island>(landTemplate);
        if (island == nullptr) return nullptr;
        island->transform()->SetPosition(land->ScenePosition);
        island->transform()->SetRotation(engine::Quaternion::Euler(land->SceneEulerAngles));
        return island;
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
    // Distance of the player from the point.
    float DistanceTo(const engine::Transform* point) const {
        return (player->transform()->position() - point->position()).magnitude();
    }

    engine::LogCapture worldLog{true};  // first, so it records the lines of the whole test
    engine::Loop loop;
    std::vector<std::string> journal;
    std::vector<std::function<void()>> atTearDown;  // undoes what the game scene installed

    // Set by UseGameScene and BuildGame.
    std::shared_ptr<RecordingAnalytics> analytics;
    API::Ads::AdManager* ads = nullptr;
    GameManager* gameManager = nullptr;
    PlayerController* player = nullptr;
    IslandManager* islands = nullptr;
    std::vector<std::string> adCalls;
};

// The world with the game scene in place before the test body runs.
class GameSceneWorld : public GameTestWorld {
protected:
    static void SetUpTestSuite() {
        GameTestWorld::SetUpTestSuite();
        RegisterAllGameTypes();
    }
    void SetUp() override {
        GameTestWorld::SetUp();
        UseGameScene();
    }
};

}  // namespace testsupport

// The game scene of the island tests with an ad network that fills every rewarded video: a
// video plays for 2 s of real time and grants its reward at 1.5 s unless a test scripts the next
// show (closed early, failed display).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/PlayerModel.h"
#include "tests/support/GameTestWorld.h"
#include "tests/support/LoopbackServer.h"

namespace islandtest {

using IslandScene = testsupport::GameSceneWorld;

class RewardedScene : public IslandScene {
protected:
    void SetUp() override {
        IslandScene::SetUp();
        engine::AdNetworkSettings ads;
        ads.InitLatencySeconds = 0;
        ads.LoadLatencyMinSeconds = ads.LoadLatencyMaxSeconds = 0.1;
        ads.FillRate = 1;
        ads.RewardedLengthSeconds = 2;
        ads.RewardTimeSeconds = 1.5;
        network = std::make_shared<engine::AdNetworkSimulator>(ads);
        engine::Services::Install(std::shared_ptr<engine::IAdNetwork>(network));
        ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
    }
    void TearDown() override {
        IslandScene::TearDown();
        engine::PlayerPrefs::Close();
    }

    // The game is started and a rewarded video has loaded. The game scene's authored unit id
    // stands in for the one the island fixture leaves empty.
    void StartWithVideo() {
        StartSettledGame();
        ads->AndroidConfigs.Applovin.RewardedID = "test-rewarded";
        network->LoadRewardedAd("test-rewarded");
        ASSERT_TRUE(loop.RunUntil([this] { return ads->IsRewardedReady(); }, 600));
    }
    // Real time passes in frames of 1/60 s (ads run on real time, screens pause game time).
    void Wait(float seconds) { loop.Run(static_cast<int>(seconds * 60) + 1); }

    // The run ends (the store is closed as the app does on quit) and the game starts again on the
    // same save folder.
    void Restart() {
        loop.Reset();
        engine::MainThread::Drain();
        engine::Time::SetTimeScale(1);
        engine::Resources::ClearCache();
        engine::PlayerPrefs::Close();
        ASSERT_TRUE(engine::PlayerPrefs::Open(save.path));
        StartSettledGame();
    }
    // A copy of the save folder as it is on disk now, as a killed process would leave it.
    std::string SnapshotOfTheSave() {
        std::filesystem::copy(
            save.path, snapshot.path,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        return snapshot.path;
    }
    // The root name of the model the character wears ("Sprinter Model").
    std::string WornModel() const {
        PlayerGraphic* graphic = player != nullptr ? player->Graphic() : nullptr;
        PlayerModel* model = graphic != nullptr ? graphic->Model() : nullptr;
        if (model == nullptr) return "";
        std::string name = model->gameObject()->name();
        const std::string clone = "(Clone)";
        if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
            name.resize(name.size() - clone.size());
        return name;
    }

    testsupport::TempFolder save{"skyhop-shop-save"};
    testsupport::TempFolder snapshot{"skyhop-shop-snapshot"};
    std::shared_ptr<engine::AdNetworkSimulator> network;
};

}  // namespace islandtest

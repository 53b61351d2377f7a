// The attribution logger: it starts the attribution client once, when the ads are ready, with the
// token of the settings, and every ad's revenue reaches the client's durable log with its source
// and currency; the token never shows in the output or in any file of the save folder.
#include "api/mmp/AdjustLogger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/ads/AdManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/IAttributionClient.h"
#include "engine/services/Services.h"
#include "tests/api/ApiTestSupport.h"

using API::AdjustLogger;
using API::Ads::AdManager;

namespace {

// The value searched for at the end of the first test, in every captured log line and every saved
// file.
constexpr const char* kToken = "tok-3f9c1d77e2";

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, so a missing
// event log shows up as zero records in the test.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AdjustLoggerTest : public ::testing::Test {
protected:
    // The token goes into the environment before the services are configured, so that it is there
    // when the settings are read. The last argument of setenv replaces a value already present.
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        setenv("SKYHOP_ATTRIBUTION_APP_TOKEN", kToken, 1);
        engine::Services::Configure(std::string(SKYHOP_SOURCE_DIR) + "/content/Settings", save.path);
    }
    void TearDown() override {
        loop.Reset();
        unsetenv("SKYHOP_ATTRIBUTION_APP_TOKEN");
        // Both events are static, so handlers left on them would still be called by the ads of a
        // later test.
        AdManager::OnInitilized.Clear();
        AdManager::OnApplovinAdsRevenuePaid.Clear();
    }
    engine::Loop loop;
    api_test::TempFolder save;
};

TEST_F(AdjustLoggerTest, StartsOnceWhenTheAdsAreReadyAndLogsEveryRevenue) {
    engine::LogCapture log;
    engine::GameObject::Create("Adjust Logger")->AddComponent<AdjustLogger>();
    loop.Step(0.1f);
    EXPECT_FALSE(engine::Services::Attribution().IsStarted()) << "not before the ads are ready";
    AdManager::OnInitilized.Invoke();
    // The ready signal is raised twice on purpose. The second must not reach the client at all:
    // one start line is logged, and no "Already started" warning.
    AdManager::OnInitilized.Invoke();
    EXPECT_TRUE(engine::Services::Attribution().IsStarted());
    EXPECT_EQ(log.Count("Initialize Adjust "), 1);
    EXPECT_EQ(log.Count("Already started", engine::LogType::Warning), 0);

    engine::AdInfo info;
    info.Revenue = 0.0125;
    info.NetworkName = "AppLovin";
    info.AdUnitIdentifier = "inter_android";
    info.Placement = "close_clear_stage_gui";
    AdManager::OnApplovinAdsRevenuePaid.Invoke(info);
    info.Placement = "go_back";
    // The same info is sent again with only the placement changed, which lets the two records be
    // told apart and their order be checked.
    AdManager::OnApplovinAdsRevenuePaid.Invoke(info);
    // Records must be on disk before the file is read, and before the search for the token below
    // goes through the folder.
    engine::Services::Attribution().Flush();

    std::vector<nlohmann::json> records;
    std::istringstream lines(ReadAll(save.path + "/attribution/events.jsonl"));
    // One JSON object per line. A line that does not parse throws, which fails the test.
    for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["source"], "applovin_max_sdk");
    EXPECT_EQ(records[0]["currency"], "USD");
    EXPECT_DOUBLE_EQ(records[0]["revenue"].get<double>(), 0.0125);
    EXPECT_EQ(records[0]["network"], "AppLovin");
    EXPECT_EQ(records[0]["unit"], "inter_android");
    EXPECT_EQ(records[1]["placement"], "go_back");
    EXPECT_EQ(records[0]["environment"], "production");

    // The capture was opened before the logger was created, so the lines written while starting
    // are searched as well.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(kToken), std::string::npos) << line.text;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save.path)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadAll(entry.path()).find(kToken), std::string::npos) << entry.path();
        }
    }
}

// The reverse order of the test above: the ads are ready first, so the signal has gone by the time
// the logger exists and it has to notice the state by itself.
TEST_F(AdjustLoggerTest, AdsReadyBeforeTheLoggerStartedStillStartTheClient) {
    engine::AdNetworkSettings settings;
    settings.InitLatencySeconds = 0.2;
    engine::Services::Install(
        std::shared_ptr<engine::IAdNetwork>(std::make_shared<engine::AdNetworkSimulator>(settings)));
    auto* go = engine::GameObject::Create("Ad Manager");
    // Kept inactive until the ad unit ids are filled in, so the manager wakes with a complete
    // configuration.
    go->SetActive(false);
    auto* ads = go->AddComponent<AdManager>();
    ads->AndroidConfigs.Applovin.RewardedID = "rv";
    ads->AndroidConfigs.Applovin.InterID = "inter";
    go->SetActive(true);
    // Ten frames of 0.1 s make one second, well past the simulated start-up delay of 0.2 s.
    loop.Run(10, 0.1f);
    ASSERT_TRUE(ads->IsAdsInited());
    // Shows that the ads alone do not start the client, so the start seen below must come from the
    // logger.
    EXPECT_FALSE(engine::Services::Attribution().IsStarted());
    engine::GameObject::Create("Adjust Logger")->AddComponent<AdjustLogger>();
    loop.Step(0.1f);
    EXPECT_TRUE(engine::Services::Attribution().IsStarted()) << "the ready signal came before it listened";
}

}  // namespace

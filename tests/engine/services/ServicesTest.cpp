// Services as the app uses it: defaults made from the shipped settings, swapped for a test's own,
// ticked by the loop, and fresh again after a loop reset. Also the attribution client and the
// settings reader's fallbacks.
#include "engine/services/Services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/net/WebRequest.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/AttributionClient.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/ServiceSettings.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace engine;
using nlohmann::json;
using skyhop_test::PumpUntil;

namespace {

// Drives the service layer in two ways: the first two tests go through the static Services holder,
// the others build an AttributionClient or a ServiceSettings directly. What Services holds is
// shared by the whole process, so Configure must name the settings and save folders before a
// service is first asked for, and a loop teardown or Reset must undo it before the next test.
// Network results arrive through the main-thread queue, so tests without a running loop mark their
// thread and pump until the request ends.
const std::string kSettings = std::string(SKYHOP_SOURCE_DIR) + "/content/Settings";

TEST(ServicesTest, DefaultsComeFromTheSettingsAndResetWithTheLoop) {
    skyhop_test::TempFolder save;
    IAdNetwork* first = nullptr;
    {
        Loop loop;
        Services::Configure(kSettings, save.path);
        first = &Services::Ads();
        EXPECT_NE(dynamic_cast<AdNetworkSimulator*>(first), nullptr);
        EXPECT_EQ(&Services::Ads(), first);  // made once

        // The loop ticks services with real time: the SDK initialises without anyone calling Tick.
        bool initialised = false;
        Services::Ads().OnSdkInitializedEvent += [&](const SdkConfiguration&) { initialised = true; };
        Services::Ads().InitializeSdk();
        loop.Run(60, 0.1f);
        EXPECT_TRUE(initialised);

        Services::Analytics().LogEvent("player_login", {{"day_login", "1"}});
        // The flush comes before the file is opened, so the event is on disk by the time the
        // stream reads it.
        Services::Analytics().Flush();
        std::ifstream log(save.path + "/analytics/events.jsonl");
        std::string line;
        // Fatal on failure, because parsing the empty line would throw.
        ASSERT_TRUE(std::getline(log, line));
        EXPECT_EQ(json::parse(line)["name"], "player_login");

        auto mine = std::make_shared<AdNetworkSimulator>(AdNetworkSettings{});
        // The explicit conversion hands it over as the interface type. The local pointer keeps its
        // own reference, so the object outlives the comparison whatever Services does with its
        // copy.
        Services::Install(std::shared_ptr<IAdNetwork>(mine));
        EXPECT_EQ(&Services::Ads(), mine.get());
    }
    // The loop's teardown reset everything, Configure included.
    EXPECT_EQ(Services::settingsFolder(), Application::dataPath() + "/Settings");
    Services::Configure(kSettings, save.path);
    // The default made in the first run had been initialised, so false means that this is not the
    // same simulator. Comparing addresses would prove less, as a freed address can be used again.
    EXPECT_FALSE(Services::Ads().IsInitialized());
    // No loop is in scope any more, so the test has to reset by itself or its folders would leak
    // into the next one.
    Services::Reset();
}

TEST(ServicesTest, RemoteConfigDefaultReadsTheShippedDocument) {
    // There is no Loop here; this thread drains the queue itself through PumpUntil.
    MainThread::MarkCurrent();
    skyhop_test::TempFolder save;
    Services::Configure(kSettings, save.path);
    auto fetch = Services::RemoteConfig().FetchAsync(0);
    ASSERT_TRUE(PumpUntil([&] { return fetch->IsCompleted(); }));
    EXPECT_FALSE(fetch->IsFaulted()) << fetch->Error();
    // Fetching and activating are separate steps, each awaited in turn, and the value is read
    // after both. A step that never completes fails the test after five seconds instead of hanging
    // it.
    auto activate = Services::RemoteConfig().ActivateAsync();
    ASSERT_TRUE(PumpUntil([&] { return activate->IsCompleted(); }));
    EXPECT_EQ(Services::RemoteConfig().GetValue("time_delay_show_fly_vehicle_increase").LongValue(), 30);
    Services::Reset();
}

class AttributionClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::MarkCurrent(); }
    void TearDown() override {
        // Requests stop first, then the queue is drained, so that callbacks they left behind run
        // while the fixture's server and folder still exist.
        WebRequest::Shutdown();
        MainThread::Drain();
    }
    AttributionSettings Settings() {
        AttributionSettings s;
        s.Upload.UploadUrl = server.Url("/revenue");
        // One record makes a full batch, so a single tracked event is enough to start an upload.
        s.Upload.BatchSize = 1;
        return s;
    }
    // Stands in for one loop frame: ticks, then waits for an upload that the tick started, so
    // request counts are settled on return. Without an upload it returns at once.
    void Frame(AttributionClient& c, double dt) {
        c.Tick(dt);
        if (c.uploadQueue().uploading()) PumpUntil([&] { return !c.uploadQueue().uploading(); });
    }
    skyhop_test::TempFolder save;
    skyhop_test::ScriptedServer server;
};

TEST_F(AttributionClientTest, RevenueIsKeptUntilStartedThenSentWithTheTokenThatNeverReachesTheLog) {
    const std::string token = "attribution-token-abcdef123456";
    LogCapture log;
    AttributionClient c(Settings(), save.path + "/attribution");
    AdRevenue r("applovin_max_sdk");
    r.SetRevenue(0.02, "USD");
    r.AdRevenueNetwork = "AppLovin";
    r.AdRevenueUnit = "rv";
    r.AdRevenuePlacement = "go_back";
    c.TrackAdRevenue(r);
    // A long tick on purpose: elapsed time alone must not send anything before Start.
    Frame(c, 60);
    EXPECT_EQ(server.RequestCount(), 0u);  // not started: kept
    EXPECT_EQ(c.uploadQueue().size(), 1u);

    c.Start(AttributionConfig(token, AttributionEnvironment::Production));
    c.Start(AttributionConfig(token, AttributionEnvironment::Sandbox));  // once per run
    EXPECT_EQ(c.environment(), AttributionEnvironment::Production);
    Frame(c, 0.1);
    // Fatal on failure, since the next line indexes the first request.
    ASSERT_EQ(server.RequestCount(), 1u);
    auto req = server.Requests()[0];
    EXPECT_EQ(req.headers.find("X-App-Token")->second, token);
    auto record = json::parse(req.body)["events"][0];
    EXPECT_EQ(record["source"], "applovin_max_sdk");
    EXPECT_EQ(record["revenue"], 0.02);
    EXPECT_EQ(record["currency"], "USD");
    EXPECT_EQ(record["network"], "AppLovin");
    EXPECT_EQ(record["unit"], "rv");
    EXPECT_EQ(record["placement"], "go_back");
    EXPECT_EQ(c.uploadQueue().size(), 0u);

    // The first record has left the queue, so another is tracked and flushed to give the search
    // for the token fresh text to look through.
    c.TrackAdRevenue(r);
    c.Flush();
    std::ifstream in(save.path + "/attribution/events.jsonl");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find(token), std::string::npos);
    for (auto& line : log.Lines()) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
}

TEST(ServiceSettingsTest, BadFilesAndWrongTypesFallBackWithOneLineEach) {
    skyhop_test::TempFolder dir;
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before they are loaded.
        std::ofstream(dir.path + "/Broken.json") << "{ \"Url\": ";
        std::ofstream(dir.path + "/List.json") << "[1, 2]";
        std::ofstream(dir.path + "/Typed.json") << R"({"Url": 5, "Rate": "high", "Count": 2.0, "On": true})";
        // Past the nesting limit, the dump the loader keeps would overflow the stack.
        std::ofstream(dir.path + "/Deep.json")
            << "{\"Url\": " << std::string(100000, '[') << std::string(100000, ']') << "}";
    }
    LogCapture log;
    auto broken = ServiceSettings::Load(dir.path, "Broken");
    EXPECT_FALSE(broken.loaded());
    // Settings that failed to load can still be queried and answer with the caller's default.
    EXPECT_EQ(broken.GetString("Url", "fallback"), "fallback");
    EXPECT_FALSE(ServiceSettings::Load(dir.path, "List").loaded());
    EXPECT_FALSE(ServiceSettings::Load(dir.path, "Missing").loaded());
    EXPECT_EQ(log.Count("not valid JSON", LogType::Error), 1);
    EXPECT_EQ(log.Count("does not hold a JSON object", LogType::Error), 1);
    EXPECT_EQ(log.Count("no settings file", LogType::Warning), 1);
    auto deep = ServiceSettings::Load(dir.path, "Deep");
    EXPECT_FALSE(deep.loaded());
    EXPECT_EQ(deep.GetString("Url", "fallback"), "fallback");
    EXPECT_EQ(log.Count("Deep.json: not read: nested deeper than 256 levels; using defaults", LogType::Error),
              1);
    EXPECT_FALSE(
        ServiceSettings::FromText("Inline", std::string(100000, '[') + std::string(100000, ']')).loaded());
    EXPECT_EQ(log.Count("[Settings] Inline: settings text: not read: nested deeper", LogType::Error), 1);

    auto typed = ServiceSettings::Load(dir.path, "Typed");
    // Cleared so that the count below covers the getters alone.
    log.Clear();
    EXPECT_EQ(typed.GetString("Url", "u"), "u");
    EXPECT_EQ(typed.GetDouble("Rate", 0.5), 0.5);
    EXPECT_EQ(typed.GetInt("Count", 0), 2);
    EXPECT_TRUE(typed.GetBool("On", false));
    // Two of the four reads fall back with a line each: Url is a number and Rate is text. Count is
    // accepted silently because 2.0 is a whole number.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(ServiceSettingsTest, SecretsAndAddressesAreMaskedForLogs) {
    EXPECT_EQ(ServiceSettings::Mask(""), "<unset>");
    EXPECT_EQ(ServiceSettings::Mask("short"), "<set>");
    EXPECT_EQ(ServiceSettings::Mask("0123456789abcdefWXYZ"), "<set: ...WXYZ>");
    // Credentials, query and fragment are cut, while host and path stay readable.
    EXPECT_EQ(ServiceSettings::RedactUrl("https://user:pw@host.example/path?key=secret#frag"),
              "https://...@host.example/path?...");
    EXPECT_EQ(ServiceSettings::RedactUrl("http://host/p"), "http://host/p");
    EXPECT_EQ(ServiceSettings::ResolveAddress("remote config.json", "/content/Settings"),
              "file:///content/Settings/remote%20config.json");
    // An address that already has a scheme ignores the folder.
    EXPECT_EQ(ServiceSettings::ResolveAddress("https://x/y", "/base"), "https://x/y");
}

}  // namespace

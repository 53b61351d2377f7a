// The analytics logger: events held until the remote configuration is applied and then sent in
// order, never sent when it is not, name normalisation, engagement marks, the daily login, the
// ad reports, and events that survive a failed upload.
#include "api/logevent/FirebaseLogger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseAnaliticsExtension.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/datas/PlayerDatas.h"
#include "tests/api/ApiTestSupport.h"

using API::Ads::AdManager;
using API::LogEvent::FirebaseLogger;
using API::LogEvent::Parameter;
using API::RemoteConfig::RemoteConfigManager;

namespace {

// Records what reaches the analytics client, as "name(param=value,...)".
class RecordingAnalytics : public engine::IAnalyticsClient {
public:
    using IAnalyticsClient::LogEvent;
    void SetAnalyticsCollectionEnabled(bool e) override { enabled = e; }
    bool IsAnalyticsCollectionEnabled() const override { return enabled; }
    void SetUserProperty(const std::string& n, const std::string& v) override { properties[n] = v; }
    void SetSessionTimeoutDuration(double s) override { timeout = s; }
    // Flattens each event to one text line, so a test can compare the whole sequence as a vector
    // of strings. No parameters gives "login()"; two give "name(a=x,b=y)", in the order the caller
    // passed them.
    void LogEvent(const std::string& name, const std::vector<engine::AnalyticsParameter>& params) override {
        std::string line = name + "(";
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (i) line += ",";
            line += params[i].Name + "=";
            // get_if yields null for the type not held, so one value appends at most once. Texts
            // are copied as they are, while to_string writes six decimals: a revenue of 0.25 reads
            // "0.250000". That "minute=3" appears without decimals below therefore shows the
            // minute is sent as text.
            if (auto* s = std::get_if<std::string>(&params[i].Value)) line += *s;
            if (auto* d = std::get_if<double>(&params[i].Value)) line += std::to_string(*d);
        }
        sent.push_back(line + ")");
    }

    std::vector<std::string> sent;
    bool enabled = false;
    std::map<std::string, std::string> properties;
    double timeout = 0;
};

// Runs the logger in a simulated frame loop, with a recorder as analytics client and a
// configuration client that has no address. The tests keep their own pointers to both clients, to
// read what was sent or to change the client's status.
class FirebaseLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        engine::PlayerPrefs::DeleteAll();
        analytics = std::make_shared<RecordingAnalytics>();
        // The conversion to the interface pointer says which service is being replaced. The
        // fixture keeps the concrete pointer, since only that one exposes what was recorded.
        engine::Services::Install(std::shared_ptr<engine::IAnalyticsClient>(analytics));
        // No address: the fetch fails at once and the values in force are applied.
        remoteClient = std::make_shared<engine::RemoteConfigClient>(engine::RemoteConfigSettings{});
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(remoteClient));
    }
    void TearDown() override {
        loop.Reset();
        engine::WebRequest::Shutdown();
        engine::MainThread::Drain();
        // The event and the flag below are static and outlive a test, so they must be put back
        // here or the next test would start with them.
        RemoteConfigManager::OnFetchComplete.Clear();
        KilnExtension::GameExtensions::IsFirstSessionInDay = false;
        engine::PlayerPrefs::DeleteAll();
    }

    FirebaseLogger* Logger() {
        return engine::GameObject::Create("Firebase Logger")->AddComponent<FirebaseLogger>();
    }
    // A manager that starts its sequence only when the test calls Init.
    RemoteConfigManager* HeldManager() {
        auto* go = engine::GameObject::Create("Remote Config Manager");
        // The object stays inactive while the component is added, so autoInit is already false
        // when the manager wakes. Adding it to an active object would let it wake before the flag
        // could be changed.
        go->SetActive(false);
        auto* m = go->AddComponent<RemoteConfigManager>();
        m->autoInit = false;
        go->SetActive(true);
        return m;
    }
    // Takes the configuration to its applied state. An ASSERT in a helper leaves only the helper,
    // so after a failure here the calling test still goes on.
    void Apply(RemoteConfigManager* m) {
        m->Init();
        ASSERT_TRUE(loop.RunUntil([m] { return m->IsFetchedDatas(); }, 20));
        // One more frame after the apply lets the other components act on it before the test looks
        // at what was sent.
        loop.Step();
    }

    engine::Loop loop;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<engine::RemoteConfigClient> remoteClient;
};

// Covers a whole start: five calls are made while nothing may be sent, four of them are held, and
// the apply then releases these after the login event.
TEST_F(FirebaseLoggerTest, EventsWaitForTheRemoteConfigurationThenGoOutInOrder) {
    engine::LogCapture log;
    // Raised during loading, before the logger or the configuration exists.
    FirebaseLogger::LogEvent("enter_land", Parameter("land_id", "land_a1"));
    FirebaseLogger* logger = Logger();
    RemoteConfigManager* manager = HeldManager();
    // The raw name is kept for the log line and normalised for sending, so this is logged as "Show
    // Map!" and arrives as "show_map_".
    FirebaseLogger::LogEvent("Show Map!");
    FirebaseLogger::LogEvent(
        "use_booster",
        std::vector<Parameter>{{"booster_id", "jetpack"}, {"land_id", "land_a1"}, {"location", "popup"}});
    // With 1 against 2 the event is dropped at the call and never held; with 3 against 3 on the
    // next line it is accepted. The held count below would be 5 if the first had been queued.
    FirebaseLogger::TryLog("not_now", 1, 2);
    FirebaseLogger::TryLog("click_map_button", 3, 3);
    bool waited = false;
    logger->WaitForFirebaseInit([&waited] { waited = true; });

    // Sixty frames pass with a manager present but not started, which shows that its mere
    // existence releases nothing.
    loop.Run(60);
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_FALSE(analytics->enabled);
    // The four are enter_land, Show Map!, use_booster and click_map_button. The first was raised
    // before any logger object existed, so the held events do not depend on an instance.
    EXPECT_EQ(FirebaseLogger::HeldCount(), 4u);
    EXPECT_FALSE(waited);

    Apply(manager);
    // The login event comes from the initialisation and goes ahead of the held events, although
    // those were raised earlier.
    EXPECT_EQ(analytics->sent,
              (std::vector<std::string>{"login()", "enter_land(land_id=land_a1)", "show_map_()",
                                        "use_booster(booster_id=jetpack,land_id=land_a1,location=popup)",
                                        "click_map_button()"}));
    EXPECT_TRUE(analytics->enabled);
    EXPECT_EQ(analytics->properties["sign_up_method"], "Google");
    EXPECT_DOUBLE_EQ(analytics->timeout, 1800);
    EXPECT_TRUE(waited);
    EXPECT_EQ(FirebaseLogger::HeldCount(), 0u);
    // Each form of the call, with one parameter, with none and with a list, has its own log text.
    // A count of 1 also shows that holding an event and sending it later does not log it twice.
    EXPECT_EQ(log.Count("[FirebaseLogger] Log firebase event with param: enter_land"), 1);
    EXPECT_EQ(log.Count("[FirebaseLogger] Log firebase event: Show Map!"), 1);
    EXPECT_EQ(log.Count("[FirebaseLogger] Log firebase event with params: use_booster"), 1);

    // Once applied, an event goes out at once; analytics is initialised only once.
    FirebaseLogger::LogEvent("go_back", Parameter("land_id", "land_b2"));
    loop.Step();
    EXPECT_EQ(analytics->sent.back(), "go_back(land_id=land_b2)");
    // Counts over the whole run, so a second initialisation set off by the later event would show
    // up as a second login.
    EXPECT_EQ(std::count(analytics->sent.begin(), analytics->sent.end(), "login()"), 1);
}

// Tries two ways of having no configuration: first no manager exists, then one exists whose client
// reports a missing dependency. The event must stay held in both and not be thrown away.
TEST_F(FirebaseLoggerTest, WithoutAnAppliedConfigurationNothingIsEverSent) {
    Logger();
    FirebaseLogger::LogEvent("unlock_land", Parameter("land_id", "land_a2"));
    loop.Run(30);  // no manager at all
    // Set before the manager is created, because this one is not held back and starts its sequence
    // by itself.
    remoteClient->SetDependencyStatus(engine::DependencyStatus::UnavailableMissing);
    engine::GameObject::Create("Remote Config Manager")->AddComponent<RemoteConfigManager>();
    loop.Run(120);
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_FALSE(analytics->enabled);
    EXPECT_EQ(FirebaseLogger::HeldCount(), 1u);
}

TEST(FirebaseAnaliticsExtensionTest, EveryRunOfOtherCharactersBecomesOneUnderscore) {
    // Letters are lowered and digits stay. The accented letter is two bytes in UTF-8, and with the
    // space after it forms one run of three, hence a single underscore. Runs at the start or end
    // are replaced too, not trimmed, and an empty name stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Show Map!", "show_map_"},
        {"enter_land", "enter_land"},
        {"a--b  c", "a_b_c"},
        {"  Teleport", "_teleport"},
        {"Click2Win", "click2win"},
        {"caf\xc3\xa9 bar", "caf_bar"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(API::LogEvent::FirebaseAnaliticsExtension::ToFireBaseEvent(in), out) << in;
}

// Follows the engagement marks through ordinary frames and then through one long jump. A mark is
// taken off the list once reported, so the front of the list is the next one due.
TEST_F(FirebaseLoggerTest, EngagementMarksGoOutAsTheirMinutePassesOnePerFrame) {
    FirebaseLogger* logger = Logger();
    Apply(HeldManager());
    // Removes the login sent by the initialisation, leaving only the marks to compare.
    analytics->sent.clear();
    // 9 * 60 * 10 is 5400 frames of 0.1 s, or 540 s. That passes minutes 3, 5 and 8 but not 10,
    // which is therefore the next mark.
    loop.Run(9 * 60 * 10, 0.1f);  // a run of 9 minutes
    EXPECT_EQ(analytics->sent, (std::vector<std::string>{"engagement_each_session(minute=3)",
                                                         "engagement_each_session(minute=5)",
                                                         "engagement_each_session(minute=8)"}));
    EXPECT_EQ(logger->engagementTimes().front(), 10);

    // An hour passing in one frame reports one mark; the next frame the next one.
    loop.AdvanceRealTime(3600);
    // About 69 minutes have now passed, so marks 10 and 15 are both overdue. Only one may go out
    // in this frame, making four events in all; 15 follows in the next.
    EXPECT_EQ(analytics->sent.size(), 4u);
    loop.Step();
    EXPECT_EQ(analytics->sent.back(), "engagement_each_session(minute=15)");
}

TEST_F(FirebaseLoggerTest, TheFirstStartOfTheDaySendsThePlayerLogin) {
    // Both starts run inside one test, so the world is reset and SetUp called again by hand. This
    // also installs a new recorder, and the second pass does not see the events of the first.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start of the day" : "second start");
        loop.Reset();
        SetUp();
        // Set after SetUp and before the logger exists, so the flag is in place whenever the
        // logger comes to read it.
        KilnExtension::GameExtensions::IsFirstSessionInDay = first;
        KilnExtension::PlayerDatas::SetDayLogin(4);
        Logger();
        Apply(HeldManager());
        std::vector<std::string> expected{"login()"};
        if (first) expected.push_back("player_login(day_login=4)");
        EXPECT_EQ(analytics->sent, expected);
    }
}

TEST_F(FirebaseLoggerTest, AdReportsBecomeAnalyticsEvents) {
    engine::AdNetworkSettings s;
    s.CountryCode = "VN";
    // The simulated network is the source of the country code: its "VN" comes back as country_code
    // in the ad_impression event.
    engine::Services::Install(
        std::shared_ptr<engine::IAdNetwork>(std::make_shared<engine::AdNetworkSimulator>(s)));
    Logger();
    Apply(HeldManager());
    analytics->sent.clear();

    // The ad kind becomes part of the event name, "rewarded" giving show_rewarded_ads, while the
    // placement travels as a parameter. The flag is sent as the text "False".
    AdManager::OnCallShowAds.Invoke("rewarded", "go_back", false);
    AdManager::OnShowAdsSucess.Invoke("interstitial", "close_clear_stage_gui");
    AdManager::OnClickAds.Invoke("aoa", "first_open");
    // Four interstitials and three videos lead to one "passed" event each, so these events mark a
    // count being reached and are not sent per ad.
    for (int i = 0; i < 4; ++i) AdManager::OnInterShowed.Invoke();
    for (int i = 0; i < 3; ++i) AdManager::OnVideoShowed.Invoke();
    engine::AdInfo info;
    info.NetworkName = "AppLovin";
    info.AdUnitIdentifier = "inter";
    info.Placement = "no_go_back";
    info.AdFormat = "INTER";
    // Revenue is the one number among the parameters, which is why it alone is recorded with six
    // decimals.
    info.Revenue = 0.25;
    AdManager::OnApplovinAdsRevenuePaid.Invoke(info);
    EXPECT_EQ(analytics->sent,
              (std::vector<std::string>{
                  "show_rewarded_ads(has_ads=False,placement=go_back)",
                  "show_interstitial_ads_success(placement=close_clear_stage_gui)",
                  "click_aoa_ads(placement=first_open)",
                  "impdau_inter_passed()",
                  "impdau_reward_passed()",
                  "ad_impression(ad_platform=Applovin,ad_source=AppLovin,ad_unit_name=inter,currency=USD,"
                  "value=0.250000,placement=no_go_back,country_code=VN,ad_format=INTER)",
              }));
}

TEST_F(FirebaseLoggerTest, EventsSurviveAFailedUploadAndGoOutInOrder) {
    api_test::ScriptedServer server;
    // The first upload gets a 500 and every later one the fallback 200, so the second request must
    // carry the same events again.
    server.Push({500, "{}"});
    server.SetFallback({200, "{}"});
    api_test::TempFolder folder;
    engine::AnalyticsSettings settings;
    settings.Upload.UploadUrl = server.Url("/events");
    // Fractions of a second let the upload, its failure and the retry all happen within the wait
    // of the test.
    settings.Upload.UploadIntervalSeconds = 0.05;
    settings.Upload.RetryBaseSeconds = 0.2;
    auto client = std::make_shared<engine::AnalyticsClient>(settings, folder.path);
    // Replaces the recorder from SetUp with the real client, and has to come before the logger
    // starts so that the initialisation reaches this one.
    engine::Services::Install(std::shared_ptr<engine::IAnalyticsClient>(client));

    FirebaseLogger::LogEvent("enter_land", Parameter("land_id", "land_a1"));
    FirebaseLogger::LogEvent("dead_fall", Parameter("land_id", "land_a2"));
    Logger();
    Apply(HeldManager());
    ASSERT_TRUE(api_test::StepUntil(loop, [&] { return client->uploadQueue().consecutiveFailures() == 1; }));
    // The four entries are the user property, login, enter_land and dead_fall.
    EXPECT_EQ(client->uploadQueue().size(), 4u) << "kept after the failed upload (the user property too)";
    ASSERT_TRUE(api_test::StepUntil(loop, [&] { return client->uploadQueue().size() == 0; }));

    auto bodies = server.RequestBodies();
    // Checked with ASSERT because bodies[1] is read next: bodies[0] is the refused upload and
    // bodies[1] the retry.
    ASSERT_GE(bodies.size(), 2u);
    // With exceptions switched off, bad text gives a discarded value, which is not an object and
    // so stops the test at the next line.
    auto batch = nlohmann::json::parse(bodies[1], nullptr, false);
    ASSERT_TRUE(batch.is_object());
    std::vector<std::string> names;
    // Entries of other types, such as the user property, are left out. Each event becomes
    // name:params, so the order and the content are checked together.
    for (auto& e : batch["events"])
        if (e.value("type", "") == "event") names.push_back(e.value("name", "") + ":" + e["params"].dump());
    EXPECT_EQ(names, (std::vector<std::string>{"login:{}", R"(enter_land:{"land_id":"land_a1"})",
                                               R"(dead_fall:{"land_id":"land_a2"})"}));
    // The server and the folder are locals and are gone before TearDown runs, so the requests have
    // to be ended here while both still exist.
    engine::WebRequest::Shutdown();
}

}  // namespace

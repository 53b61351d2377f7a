// The ad manager over the scripted ad network simulator: start-up, interstitial pacing on real
// time, rewarded answers in every order of reward and close, load-failure back-off, cheating,
// display failures, the remote ad settings in all their shapes, the banner with its click cap,
// the first app-open ad against its start limit and the resume ad's pacing.
#include "api/ads/AdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "api/ads/AdSavedSettings.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/DateTime.h"
#include "tests/api/ApiTestSupport.h"
#include "tests/support/AdManagerMaker.h"

using API::Ads::AdManager;
using API::Ads::AdSavedSettings;
using API::RemoteConfig::RemoteConfigManager;
using engine::AdFormat;
using engine::PlayerPrefs;

namespace {

// These members are static and outlive the loop's world, so a listener left behind would write
// into a fixture that no longer exists. SetUp calls this before it subscribes, TearDown once the
// test is over.
void ClearStaticEvents() {
    AdManager::OnInterShowed.Clear();
    AdManager::OnVideoShowed.Clear();
    AdManager::OnInitilized.Clear();
    AdManager::OnCallShowAds.Clear();
    AdManager::OnShowAdsSucess.Clear();
    AdManager::OnClickAds.Clear();
    AdManager::OnApplovinAdsRevenuePaid.Clear();
    RemoteConfigManager::OnFetchComplete.Clear();
    RemoteConfigManager::AdSettingsDefault = nullptr;
}

// The number in a line "... Show full available in 17.5 </color>".
float SecondsLeft(const engine::LogCapture& log) {
    // -1 stands for no such line in the log; with several, the last one wins.
    float last = -1;
    for (const std::string& line : log.Texts(engine::LogType::Log)) {
        auto at = line.find("Show full available in ");
        // 23 is the length of the searched text with its closing space, so strtof starts at the
        // number and stops by itself at the space before the tag.
        if (at != std::string::npos) last = std::strtof(line.c_str() + at + 23, nullptr);
    }
    return last;
}

// Runs the ad manager against a simulated ad network with known latencies and ad lengths, and
// records what the manager reports as short strings in `events`. A test makes its manager after
// SetUp, moves time on with Run and compares Take with the expected calls. Table tests call
// loop.Reset and SetUp again for each row, so a row starts with a new simulator, empty preferences
// and one set of listeners.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        PlayerPrefs::DeleteAll();
        // Has to come before the subscriptions below: on a repeated SetUp the old listeners would
        // stay and record each event twice.
        ClearStaticEvents();
        engine::AdNetworkSettings s;
        s.InitLatencySeconds = 0.2;
        // Equal bounds make the load time exact: the SDK is ready at 0.2 s and the first ads at
        // about 0.7 s, well inside the Run(1.5) that opens many tests.
        s.LoadLatencyMinSeconds = s.LoadLatencyMaxSeconds = 0.5;
        s.InterstitialLengthSeconds = 5;
        s.RewardedLengthSeconds = 15;
        // The reward falls 3 s before the end of the 15 s video, so a script can close the ad on
        // either side of it.
        s.RewardTimeSeconds = 12;
        s.NetworkNames = {"AppLovin"};
        sim = std::make_shared<engine::AdNetworkSimulator>(s);
        // The services hold the simulator through its interface, while `sim` keeps the concrete
        // type for scripting failures, early closes and clicks.
        engine::Services::Install(std::shared_ptr<engine::IAdNetwork>(sim));
        AdManager::OnCallShowAds += [this](const std::string& type, const std::string& placement, bool has) {
            // Gives for example "call interstitial no_go_back has"; the last word tells whether an
            // ad was there to show.
            events.push_back("call " + type + " " + placement + (has ? " has" : " none"));
        };
        AdManager::OnShowAdsSucess += [this](const std::string& type, const std::string& placement) {
            events.push_back("shown " + type + " " + placement);
        };
        AdManager::OnInitilized += [this] { events.push_back("initialised"); };
    }
    void TearDown() override {
        // The world goes first, while the services and preferences it works with are still there;
        // the global time scale and test clock go back to normal below, so that no later test
        // inherits them.
        loop.Reset();
        engine::WebRequest::Shutdown();
        engine::MainThread::Drain();
        engine::Time::SetTimeScale(1);
        ClearStaticEvents();
        PlayerPrefs::DeleteAll();
        KilnExtension::DateTime::SetTestNow(std::nullopt);
    }

    // The next launch: the world and the SDK start again; the saved values stay.
    void Restart() {
        // The new simulator takes over the settings of the old one, so anything scripted for the
        // second launch has to be set after this call. The static listeners stay subscribed and go
        // on filling `events`.
        loop.Reset();
        sim = std::make_shared<engine::AdNetworkSimulator>(sim->settings());
        engine::Services::Install(std::shared_ptr<engine::IAdNetwork>(sim));
    }

    // The first app-open ad takes the screen soon after the start: for tests of the other ads.
    static void WithoutAppOpen(AdManager& m) { m.RemoteSettings.IsShowAOA = false; }
    // Steps frames of 0.1 s, so Run(1.5) is 15 frames. Rounding instead of truncating keeps a
    // product just below a whole number from losing a frame. What the tests time is exact to about
    // a frame, hence their tolerances.
    void Run(double seconds) { loop.Run(static_cast<int>(std::lround(seconds * 10)), 0.1f); }
    // Empties the record as it returns it, so the next check sees just what happened since this
    // one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    engine::Loop loop;
    std::shared_ptr<engine::AdNetworkSimulator> sim;
    std::vector<std::string> events;
};

TEST_F(AdManagerTest, StartsTheSdkThenKeepsOneInterstitialAndOneVideoLoaded) {
    engine::LogCapture log;
    AdManager* m = testsupport::MakeAdManager();
    EXPECT_FALSE(m->IsAdsInited());
    // Long enough for the 0.2 s start-up but not for the 0.5 s loads, so "initialised" stands
    // alone in the record.
    Run(0.3);
    EXPECT_TRUE(m->IsAdsInited());
    EXPECT_EQ(Take(), std::vector<std::string>{"initialised"});
    Run(1);
    EXPECT_TRUE(m->IsInterReady());
    EXPECT_TRUE(m->IsRewardedReady());
    for (const char* line :
         {"[Ad Manager] InitAds", "[Ad Manager] Show full id: inter", "[Ad Manager] RV id: rv",
          "[Ad Manager] Banner id: banner", "[Ad Manager] AOA id: aoa", "[Ad Manager] IsBannerInStart",
          "[Ad Manager] AdsInited", "[Ad Manager] AdLoaded inter AppLovin INTER inter"})
        EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(AdManagerTest, InterstitialsArePacedOnRealTime) {
    // The first app-open ad is turned off here, since it would take the screen that the
    // interstitial checks look at.
    AdManager* m = testsupport::MakeAdManager(WithoutAppOpen);
    Run(1.5);
    int finished = 0;
    auto finish = [&finished] { ++finished; };

    // 20 s have not passed since the start: no ad, the caller goes on in the next frame.
    engine::LogCapture early;
    m->ShowFull("close_clear_stage_gui", finish);
    // The callback is held back even though no ad will show, so a caller never sees it run inside
    // its own ShowFull call.
    EXPECT_EQ(finished, 0);
    loop.Step(0.1f);
    EXPECT_EQ(finished, 1);
    // 1.5 s of the 20 s have gone by since the start, which leaves 18.5 s.
    EXPECT_NEAR(SecondsLeft(early), 18.5f, 0.15f);
    EXPECT_FALSE(sim->IsShowing());

    // 1.5 s, one frame of 0.1 s and these 19 s make 20.6 s, just past the pause.
    Run(19);
    Take();
    m->ShowFull("close_clear_stage_gui", finish);
    EXPECT_TRUE(sim->IsShowing());
    Run(6);  // 5 s ad, closed at its end
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"call interstitial close_clear_stage_gui has",
                                                "shown interstitial close_clear_stage_gui"}));
    EXPECT_EQ(AdSavedSettings::NumInterShowed(), 1);

    // A second request 3 s after the close: no ad, the seconds left are logged.
    Run(2);
    engine::LogCapture second;
    m->ShowFull("no_go_back", finish);
    EXPECT_FALSE(sim->IsShowing());
    loop.Step(0.1f);
    EXPECT_EQ(finished, 3);
    // The pause counts from the close and not from the show: 3 s after the close leave 17 s,
    // whereas the 8 s since the show would leave 12 s.
    EXPECT_NEAR(SecondsLeft(second), 17.0f, 0.25f);

    // The pause runs on real time: it ends while game time stands still.
    engine::Time::SetTimeScale(0);
    // With the 3.1 s already gone this makes 21.1 s since the close. On game time, which stands
    // still here, the pause would not end and the next request would show nothing.
    Run(18);
    m->ShowFull("no_go_back", finish);
    EXPECT_TRUE(sim->IsShowing());
}

// Covers the reward before the close, a close without a reward and a reward after the close. In
// each the caller gets one answer, settled by whether the reward had come when the ad closed,
// while the saved counter follows the rewards themselves.
TEST_F(AdManagerTest, ARewardedCallerIsAnsweredOnceWhateverTheOrderOfRewardAndClose) {
    const struct {
        const char* name;
        double closeAt;    // simulator script; < 0: plays to its end
        bool injectClose;  // hidden then reward, injected in one frame
        bool expected;
        int rewardsCounted;
    } cases[] = {
        {"reward at 12 s, close at 15 s", -1, false, true, 1},
        {"closed at 3 s, before the reward", 3, false, false, 0},
        // The simulated ad still plays on and grants its own reward later: counted, not answered.
        {"a reward reported after the close", -1, true, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's manager before SetUp puts a new simulator in the place of the
        // one it used.
        loop.Reset();
        PlayerPrefs::DeleteAll();
        SetUp();
        AdManager* m = testsupport::MakeAdManager(WithoutAppOpen);
        Run(1.5);
        // A negative closeAt leaves the show unscripted, so the video plays its 15 s and grants
        // its reward at 12 s.
        if (c.closeAt >= 0) sim->ScriptNextShow(AdFormat::Rewarded, {.CloseAtSeconds = c.closeAt});
        // A list and not a single flag, so that a second answer to the same caller would show up
        // as an extra entry.
        std::vector<bool> answers;
        m->ShowRewardedVideo("go_back", [&answers](bool ok) { answers.push_back(ok); });
        ASSERT_TRUE(sim->IsShowing());
        if (c.injectClose) {
            engine::AdInfo info;
            info.Placement = "go_back";
            // The close is reported first and settles the answer as false; the reward that follows
            // in the same frame must not turn it into true or answer again. It does count, and
            // with the simulator's own reward at 12 s the counter reaches 2.
            sim->RewardedEvents.OnAdHiddenEvent.Invoke("rv", info);
            sim->RewardedEvents.OnAdReceivedRewardEvent.Invoke("rv", engine::AdReward{}, info);
        }
        // Covers the whole 15 s video and the 0.5 s load of the next one.
        Run(20);
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        EXPECT_EQ(AdSavedSettings::NumRewardShowed(), c.rewardsCounted);
        EXPECT_TRUE(m->IsRewardedReady()) << "the next video is loaded after the close";
    }
}

// The pending callback belongs to the video on screen. A second request must be refused without
// replacing it, or the first caller would lose its reward.
TEST_F(AdManagerTest, ASecondRewardedRequestWhileAVideoShowsLeavesTheFirstCallersAnswer) {
    AdManager* m = testsupport::MakeAdManager(WithoutAppOpen);
    Run(1.5);
    std::vector<std::string> answers;
    m->ShowRewardedVideo(
        "skin", [&answers](bool ok) { answers.push_back(std::string("first ") + (ok ? "yes" : "no")); });
    ASSERT_TRUE(sim->IsShowing());
    // The second request comes 2 s into the video, long before the reward at 12 s.
    Run(2);
    m->ShowRewardedVideo(
        "booster", [&answers](bool ok) { answers.push_back(std::string("second ") + (ok ? "yes" : "no")); });
    EXPECT_EQ(answers, std::vector<std::string>{"second no"}) << "answered at once, without a video";
    // Takes the first video from 2 s to past its end at 15 s, so its own answer arrives after the
    // refusal.
    Run(20);
    EXPECT_EQ(answers, (std::vector<std::string>{"second no", "first yes"}));
    // Once the first video is over the next request is served as usual.
    m->ShowRewardedVideo(
        "booster", [&answers](bool ok) { answers.push_back(std::string("third ") + (ok ? "yes" : "no")); });
    Run(20);
    EXPECT_EQ(answers.back(), "third yes");
}

// Follows a grant of 25 coins through a payer registered with the ledger, once with the video
// watched to its end and once with it closed early.
TEST_F(AdManagerTest, AnEarnedGrantIsPaidThroughTheLedgerBeforeTheCallerHearsOfIt) {
    AdManager* m = testsupport::MakeAdManager(WithoutAppOpen);
    Run(1.5);
    // The payer adds the amount, given as text, to the saved coins; returning true reports the
    // grant as paid.
    API::Ads::RewardLedger::SetPayer("coins", [](const std::string& what, const std::string&) {
        PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins") + std::stoi(what));
        return true;
    });
    std::vector<int> coinsSeen;
    m->ShowRewardedVideo("shop", {"coins", "25"},
                         [&](bool ok) { coinsSeen.push_back(ok ? PlayerPrefs::GetInt("coins") : -1); });
    Run(20);
    EXPECT_EQ(coinsSeen, std::vector<int>{25});
    // Closing at 3 s comes before the reward at 12 s, so the balance has to stay at 25.
    sim->ScriptNextShow(AdFormat::Rewarded, {.CloseAtSeconds = 3});
    m->ShowRewardedVideo("shop", {"coins", "25"},
                         [&](bool ok) { coinsSeen.push_back(ok ? PlayerPrefs::GetInt("coins") : -1); });
    Run(20);
    EXPECT_EQ(coinsSeen, (std::vector<int>{25, -1})) << "closed early: nothing paid";
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 25);
    EXPECT_TRUE(API::Ads::RewardLedger::Pending().empty());
    // The payers are registered statically and TearDown does not remove them, so the test takes
    // its own away.
    API::Ads::RewardLedger::ClearPayers();
}

TEST_F(AdManagerTest, InterstitialLoadFailuresBackOffOnGameTimeUpTo64Seconds) {
    // Set before the manager exists, so that its very first load already fails.
    sim->FailNextLoads(AdFormat::Interstitial, 7);
    std::vector<float> failedAt;  // real time
    sim->InterstitialEvents.OnAdLoadFailedEvent += [&failedAt](const std::string&, const engine::AdError&) {
        failedAt.push_back(engine::Time::unscaledTime());
    };
    engine::LogCapture log;
    AdManager* m = testsupport::MakeAdManager();
    // Stops right at the first failure, so that the pause below falls wholly within the first
    // retry delay of 2 s.
    ASSERT_TRUE(loop.RunUntil([&] { return failedAt.size() == 1; }, 100, 0.1f));
    // The wait is on game time: 5 s of pause stretch the first one.
    engine::Time::SetTimeScale(0);
    Run(5);
    engine::Time::SetTimeScale(1);
    // The six gaps add up to 134 s from the first failure, 5 s of them already spent in the pause,
    // so 200 s take in the seventh failure as well.
    Run(200);
    ASSERT_EQ(failedAt.size(), 7u);
    // Each gap is the retry delay plus the simulator's 0.5 s load.
    const float expected[] = {2 + 5 + 0.5f, 4.5f, 8.5f, 16.5f, 32.5f, 64.5f};
    // The tolerance of 0.25 s absorbs the whole frames of 0.1 s in which delays and loads end.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(failedAt[i + 1] - failedAt[i], expected[i], 0.25f) << "gap " << i;
    EXPECT_EQ(log.Count("[Ad Manager] Interstitial AppLovin load failed"), 7);
    Run(70);
    EXPECT_TRUE(m->IsInterReady());
    // A load that succeeds sets the retry count back to 0.
    EXPECT_EQ(m->curRetryFullCount(), 0);
}

TEST_F(AdManagerTest, RewardedLoadFailuresRetryThreeTimesThenWaitForTheNextRequest) {
    // More failures than the test uses up, so no load can succeed by chance and hide a missing
    // retry.
    sim->FailNextLoads(AdFormat::Rewarded, 10);
    int failures = 0;
    sim->RewardedEvents.OnAdLoadFailedEvent +=
        [&failures](const std::string&, const engine::AdError&) { ++failures; };
    engine::LogCapture log;
    AdManager* m = testsupport::MakeAdManager();
    Run(20);
    // One first attempt and three retries make 4. All are over well within the 20 s, so a fifth
    // would have been seen here.
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(log.Count("[Ad Manager] Rewarded ad failed to load with error code: NoFill"), 4);

    std::vector<bool> answers;
    m->ShowRewardedVideo("get_booster_jetpack", [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false}) << "answered at once";
    EXPECT_EQ(Take().back(), "call rewarded get_booster_jetpack none");
    Run(5);
    // The refused request starts one load, which fails too: 4 + 1 = 5. Running 5 s leaves room for
    // a retry to appear if there were one.
    EXPECT_EQ(failures, 5) << "the request loads again, without further retries";
}

TEST_F(AdManagerTest, WithoutAnAdToShowCallersAreAnsweredAtOnceOrNextFrame) {
    // Before the SDK is ready.
    AdManager* m = testsupport::MakeAdManager();
    int finished = 0;
    std::vector<bool> answers;
    m->ShowFull("no_go_back", [&finished] { ++finished; });
    m->ShowRewardedVideo("go_back", [&answers](bool ok) { answers.push_back(ok); });
    // The two kinds of request differ: the interstitial caller waits for the next frame, while the
    // rewarded caller has its false before ShowRewardedVideo returns.
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(answers, std::vector<bool>{false});
    loop.Step(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Take(), std::vector<std::string>{"call rewarded go_back none"})
        << "no interstitial call before the SDK";

    // Cheating: rewarded videos succeed at once, interstitials are skipped, nothing shows.
    m->IsCheating = true;
    // Carries the test past the 20 s pause, so that the interstitial below is skipped because of
    // the cheat and not because of pacing.
    Run(25);
    Take();
    m->ShowRewardedVideo("teleport_land_2", [&answers](bool ok) { answers.push_back(ok); });
    m->ShowFull("close_clear_stage_gui", [&finished] { ++finished; });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    loop.Step(0.1f);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(sim->IsShowing());
    // The rewarded call is reported with an ad at hand, but no "shown" entry follows, and the
    // skipped interstitial leaves no entry at all.
    EXPECT_EQ(Take(), std::vector<std::string>{"call rewarded teleport_land_2 has"});
    // Longer than a 15 s video, so a late second answer from one that played after all would show
    // up in the size.
    Run(20);
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(AdManagerTest, DisplayFailuresAnswerInterstitialCallersButNotRewardedOnes) {
    AdManager* m = testsupport::MakeAdManager();
    // 21 s clear the 20 s interstitial pause, so the scripted display failure is what the request
    // meets and not the pacing.
    Run(21);
    sim->ScriptNextShow(AdFormat::Interstitial, {.FailDisplay = true});
    sim->ScriptNextShow(AdFormat::Rewarded, {.FailDisplay = true});
    engine::LogCapture log;
    int finished = 0;
    m->ShowFull("close_clear_stage_gui", [&finished] { ++finished; });
    // Time for the failed display to be answered and for a new ad to load, which takes 0.5 s.
    Run(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(log.Count("Interstitial failed to display", engine::LogType::Error), 1);
    EXPECT_TRUE(m->IsInterReady()) << "loaded again";

    std::vector<bool> answers;
    m->ShowRewardedVideo("go_back", [&answers](bool ok) { answers.push_back(ok); });
    Run(5);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(log.Count("[Ad Manager] Rewarded ad failed to display with error code: AdDisplayFailed"), 1);
    EXPECT_TRUE(m->IsRewardedReady());
    // The next request replaces the pending caller, which is never answered.
    std::vector<bool> next;
    m->ShowRewardedVideo("go_back", [&next](bool ok) { next.push_back(ok); });
    // The script covered one show, so this video plays to its end at 15 s and pays its own caller.
    Run(20);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(next, std::vector<bool>{true});
}

TEST_F(AdManagerTest, RemoteAdSettingsInEveryShape) {
    const std::string saved45 = R"({"TimeBetweenShowFull":45})";
    // Deep enough to overflow the stack of a recursive reader: refused at the parse, at every launch.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // A row gives the saved text and the network's text, then the two values expected in force,
    // whether the saved text is replaced, and how many errors are logged. A text that parses to an
    // object starts from the defaults of 20 s and 3 clicks and overrides what it names; a refused
    // text leaves the manager's settings alone.
    const struct {
        const char* name;
        std::string saved;  // "Settings" before the start
        std::string remote;
        int timeBetween;
        int maxClickFull;
        bool rewritesSaved;
        int errors;
    } cases[] = {
        {"only one field", "", R"({"TimeBetweenShowFull": 30})", 30, 3, true, 0},
        {"carriage returns", "", "{\r\n\"TimeBetweenShowFull\": 12,\r\n\"MaxClickFull\": 1\r\n}", 12, 1, true,
         0},
        {"empty text takes the saved settings", saved45, "", 45, 3, false, 0},
        {"not JSON", "", "TimeBetweenShowFull=5", 25, 3, false, 1},
        {"not an object", "", "[5]", 25, 3, false, 1},
        {"a field of the wrong type", "", R"({"TimeBetweenShowFull": "soon", "MaxClickFull": 5})", 20, 5,
         true, 1},
        {"damaged saved settings", "{broken", R"({"MaxClickFull": 2})", 20, 2, true, 1},
        {"nested 100,000 deep from the network", "", deep, 25, 3, false, 1},
        // Read at the start and again when the empty remote text sends the manager back to it.
        {"nested 100,000 deep in the saved settings", deep, "", 25, 3, false, 2},
        {"deep saved settings replaced by the network's", deep, R"({"MaxClickFull": 2})", 20, 2, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        // Clears the preferences, so it has to run before the row's saved text is written.
        SetUp();
        // An empty text leaves the key unset, which stands for a player without saved settings.
        if (!c.saved.empty()) PlayerPrefs::SetString("Settings", c.saved);
        auto client = std::make_shared<engine::RemoteConfigClient>(engine::RemoteConfigSettings{});
        // The remote text is planted as a client default, so the row needs no server.
        client->SetDefaultsAsync({{"test_android", c.remote}});
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(client));
        engine::LogCapture log;
        AdManager* m =
            testsupport::MakeAdManager([](AdManager& a) { a.RemoteSettings.TimeBetweenShowFull = 25; });
        Run(1);
        EXPECT_FALSE(m->SettingComplete());
        // Stands in for the end of a fetch; until it comes, the manager does not count its
        // settings as complete.
        RemoteConfigManager::OnFetchComplete.Invoke();
        EXPECT_TRUE(m->SettingComplete());
        EXPECT_EQ(m->RemoteSettings.TimeBetweenShowFull, c.timeBetween);
        EXPECT_EQ(m->RemoteSettings.MaxClickFull, c.maxClickFull);
        EXPECT_TRUE(m->RemoteSettings.IsShowAOA);
        EXPECT_FLOAT_EQ(m->RemoteSettings.MaxTimeLoadAOAInStart, 10);
        EXPECT_NEAR(m->lastTimeShowFullAt(), engine::Time::realtimeSinceStartup(), 1e-4)
            << "the pause starts again";
        // The count is exact: the deeply nested saved text is read twice when the remote text is
        // empty and so gives two errors, but once when the network's text replaces it.
        EXPECT_EQ(log.Texts(engine::LogType::Error).size(), static_cast<std::size_t>(c.errors));
        // Carriage returns from the remote text must not reach the log lines.
        EXPECT_EQ(log.Count("\r"), 0);
        auto stored = AdSavedSettings::SavedSettings();
        if (c.rewritesSaved) {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->TimeBetweenShowFull, c.timeBetween);
            EXPECT_EQ(stored->MaxClickFull, c.maxClickFull);
        } else {
            // Where nothing usable came, the saved text stays exactly as it was, even a damaged
            // one.
            EXPECT_EQ(PlayerPrefs::GetString("Settings"), c.saved);
        }
    }
}

// Takes the settings over real HTTP through the real remote configuration manager, where the table
// test above raises the fetch event by hand. Three values of the pause tell the stages apart: 40
// from the preferences, 7 from the server, and 7 again in the preferences for the next launch.
TEST_F(AdManagerTest, TheRemoteConfigurationCarriesTheAdSettingsFromTheServer) {
    api_test::ScriptedServer server;
    server.Push({200, R"({"test_android": {"TimeBetweenShowFull": 7, "MaxClickVideo": 1}})"});
    engine::RemoteConfigSettings s;
    s.Url = server.Url("/config");
    engine::Services::Install(
        std::shared_ptr<engine::IRemoteConfigClient>(std::make_shared<engine::RemoteConfigClient>(s)));
    PlayerPrefs::SetString("Settings", R"({"TimeBetweenShowFull":40})");

    engine::LogCapture log;
    auto* remote = engine::GameObject::Create("Remote Config Manager")->AddComponent<RemoteConfigManager>();
    AdManager* m = testsupport::MakeAdManager();
    EXPECT_EQ(m->RemoteSettings.TimeBetweenShowFull, 40) << "the saved settings until the fetch";
    // Simulated frames alone pass too quickly for a real connection, so this steps with short
    // sleeps until the answer has arrived, for up to 5 s.
    ASSERT_TRUE(api_test::StepUntil(loop, [&] { return m->SettingComplete(); }));
    EXPECT_TRUE(remote->IsFetchedDatas());
    // The saved settings also serve as the default registered for test_android, so a failed fetch
    // would fall back to them.
    EXPECT_EQ(log.Count(R"([RemoteConfigs] Init default: test_android -- {"TimeBetweenShowFull":40})"), 1);
    EXPECT_EQ(m->RemoteSettings.TimeBetweenShowFull, 7);
    EXPECT_EQ(m->RemoteSettings.MaxClickVideo, 1);
    EXPECT_EQ(AdSavedSettings::SavedSettings()->TimeBetweenShowFull, 7);
    engine::WebRequest::Shutdown();  // before the server goes: no kept-alive connection to wait for
}

TEST_F(AdManagerTest, TheFirstAppOpenAdIsShownOrGivenUpWithinTheStartLimit) {
    // The expected times add up from the 0.2 s start-up: a 3 s load and a 4 s ad end at about 7.2
    // s, and a refusal after a 1 s load comes at about 1.2 s, with the rest due to whole frames.
    // Two clocks are at work. The 10 s limit runs on real time, while the load check uses game
    // time, so a 6 s load at double speed counts as 12 s and is skipped although the limit has not
    // been reached.
    const struct {
        const char* name;
        double loadSeconds;  // app-open load latency; the SDK is ready at 0.2 s
        float timeScale;
        std::function<void(AdManager&)> edit;
        const char* decision;  // the line that settles the first app-open ad
        bool shown;
        double overAt;  // real time at which IsAOAShowed turns true [s]; < 0: never
    } cases[] = {
        {"loaded after 3 s, closed at its end (4 s)", 3, 1, {}, "Show AOA: first_open", true, 7.4},
        {"the game paused: a load in real time is in time", 3, 0, {}, "Show AOA: first_open", true, 7.4},
        {"nothing loaded within 10 s", 12, 1, {}, "Cant show AOA. Time Over!", false, 10},
        {"a limit of 2 s", 3, 1, [](AdManager& a) { a.RemoteSettings.MaxTimeLoadAOAInStart = 2; },
         "Cant show AOA. Time Over!", false, 2},
        // The load check compares game time, which runs twice as fast here.
        {"loaded after 12 s of game time", 6, 2, {}, "Skip AOA", false, -1},
        {"refused by IsShowAOA", 1, 1, [](AdManager& a) { a.RemoteSettings.IsShowAOA = false; },
         "AOA not shown: IsShowAOA is off", false, 1.3},
        {"refused by the test switch", 1, 1, [](AdManager& a) { a.IsCheating = true; },
         "AOA not shown: the test switch is on", false, 1.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        SetUp();
        // Changed before the manager is made, since the loads begin as soon as the SDK is ready.
        sim->settings().LoadLatencyMinSeconds = sim->settings().LoadLatencyMaxSeconds = c.loadSeconds;
        // SetUp leaves the time scale alone, so each row sets its own, including the plain 1.
        engine::Time::SetTimeScale(c.timeScale);
        engine::LogCapture log;
        AdManager* m = testsupport::MakeAdManager(c.edit);
        float overAt = -1;
        // 200 frames of 0.1 s make 20 s, beyond the slowest load of 12 s, so a late ad has time to
        // arrive and be refused.
        for (int frame = 0; frame < 200; ++frame) {
            loop.Step(0.1f);
            // Keeps the first frame in which the flag is true, on unscaled time, so that the
            // paused and the double-speed rows are measured alike.
            if (overAt < 0 && m->IsAOAShowed()) overAt = engine::Time::unscaledTime();
        }
        EXPECT_EQ(log.Count(c.decision), 1);
        const std::vector<std::string> ads = Take();
        const bool shown = std::count(ads.begin(), ads.end(), "shown aoa first_open") == 1;
        EXPECT_EQ(shown, c.shown);
        if (c.overAt < 0)
            EXPECT_LT(overAt, 0) << "the loading screen runs its full time";
        else
            EXPECT_NEAR(overAt, c.overAt, 0.25);
        // Leaves the two rows with unchanged settings whose ad came too late; the edited rows are
        // passed over.
        if (!c.shown && !c.edit) {
            // A late ad is never shown at start; it stays loaded for the next resume.
            EXPECT_GE(log.Count("Check show AOA: Total time Load: "), 1);
            EXPECT_TRUE(m->IsAppOpenReady());
        }
    }
}

TEST_F(AdManagerTest, TheVeryFirstStartSkipsTheAppOpenAdWhenSoConfigured) {
    auto skipFirst = [](AdManager& a) { a.RemoteSettings.SkipAOAInFirstTimeLogin = true; };
    AdManager* m = testsupport::MakeAdManager(skipFirst);
    // Goes past the 10 s start limit, so the ad was skipped for good and not merely late.
    Run(15);
    EXPECT_EQ(Take(), std::vector<std::string>{"initialised"});
    // The skip is remembered in the preferences, which Restart keeps. That is why the same setting
    // lets the ad through at the second launch.
    EXPECT_TRUE(AdSavedSettings::IsSkippedAOA());
    EXPECT_FALSE(m->IsAOAShowed()) << "the loading screen runs its full time";
    EXPECT_TRUE(m->IsAppOpenReady());

    Restart();
    m = testsupport::MakeAdManager(skipFirst);
    // The ad opens at about 0.7 s and lasts 4 s, so it is still on screen here. IsAOAShowed turns
    // true at its close, not at its opening.
    Run(1.5);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"initialised", "call aoa first_open has", "shown aoa first_open"}));
    EXPECT_FALSE(m->IsAOAShowed());
    Run(5);
    EXPECT_TRUE(m->IsAOAShowed());
    EXPECT_TRUE(m->IsAppOpenReady()) << "the next one is loaded after the close";
}

TEST_F(AdManagerTest, AppOpenFailuresLoadAgainAtOnce) {
    sim->FailNextLoads(AdFormat::AppOpen, 3);
    engine::LogCapture log;
    AdManager* m = testsupport::MakeAdManager();
    // Three failures and a success take four loads of 0.5 s after the 0.2 s start-up, so the ad
    // opens at about 2.2 s.
    Run(3);
    EXPECT_EQ(log.Count("[Ad Manager] LoadAOAFailed: NoFill AppLovin: NoFill - No fill"), 3);
    EXPECT_EQ(Take().back(), "shown aoa first_open") << "four loads of 0.5 s still beat the limit";
    Run(5);
    EXPECT_TRUE(m->IsAOAShowed());

    // A display failure loads again; the first ad stays undecided, so loading runs its full time.
    Restart();
    // Comes after Restart, because the script has to go to the new simulator.
    sim->ScriptNextShow(AdFormat::AppOpen, {.FailDisplay = true});
    m = testsupport::MakeAdManager();
    // Runs beyond the 10 s limit, so the flag checked below is false for good and not just for
    // now.
    Run(15);
    EXPECT_EQ(log.Count("[Ad Manager] ShowAOAFailed"), 1);
    EXPECT_TRUE(m->IsAppOpenReady());
    EXPECT_FALSE(m->IsAOAShowed());
}

TEST_F(AdManagerTest, TheBannerIsHiddenForTheRunOnceItsClicksAreUsedUp) {
    int bannerRevenue = 0;
    AdManager::OnApplovinAdsRevenuePaid +=
        [&bannerRevenue](const engine::AdInfo& info) { bannerRevenue += info.AdFormat == "BANNER"; };
    engine::LogCapture log;
    AdManager* m = testsupport::MakeAdManager(WithoutAppOpen);
    // The loading screen may end before the SDK is ready: the banner shows once it is made.
    m->ShowBanner();
    Run(1.5);
    ASSERT_TRUE(sim->IsBannerVisible("banner"));
    EXPECT_EQ(sim->BannerPositionOf("banner"), engine::BannerPosition::BottomCenter);
    EXPECT_EQ(sim->BannerBackgroundColor("banner"), engine::Color(1, 1, 1, 0));
    EXPECT_EQ(log.Count("[Ad Manager] ShowBanner: banner"), 1);
    EXPECT_EQ(bannerRevenue, 1);

    for (int click = 1; click <= 3; ++click) {
        SCOPED_TRACE(click);
        // Lowered before each click, so that the check after it proves this click raised the flag
        // again.
        m->SetIsAdsLeaveApp(false);
        ASSERT_TRUE(sim->ClickBanner("banner"));
        loop.Step(0.1f);
        EXPECT_TRUE(m->IsAdsLeaveApp());
        EXPECT_EQ(m->numClickBannerCount(), click);
        // The banner survives clicks 1 and 2 and goes at the third, which reaches the cap.
        EXPECT_EQ(sim->IsBannerVisible("banner"), click < 3);
    }
    EXPECT_EQ(log.Count("[Ad Manager] Hide banner"), 1);
    // With the cap reached a new request is refused and logged, so the banner cannot come back
    // during this run.
    m->ShowBanner();
    EXPECT_EQ(log.Count("[Ad Manager] Can't Request Banner"), 1);
    EXPECT_FALSE(sim->IsBannerVisible("banner"));
}

TEST_F(AdManagerTest, BannerSettingsAndEarlyRequests) {
    const engine::Color clear(1, 1, 1, 0);
    // A row can change the settings before the start, make calls before the SDK is ready, and ask
    // for the banner after it. It then states whether the banner exists, whether it is seen, and
    // which log line settles the matter. Existing and being seen are separate: a remote switch-off
    // still creates the banner, while a click cap of 0 prevents even that.
    const struct {
        const char* name;
        std::function<void(AdManager&)> edit;
        std::function<void(AdManager&)> beforeSdk;  // asked before the SDK is ready
        bool showAtEnd;                             // the loading screen ends after the SDK start
        bool created;
        bool visible;
        engine::Color color;
        const char* line;  // written once ("" for none of the banner lines)
        int showLines;     // "ShowBanner: banner"
    } cases[] = {
        {"black background",
         [](AdManager& a) { a.AndroidConfigs.Applovin.BannerColor = API::Ads::BannerColor::Black; },
         {},
         true,
         true,
         true,
         engine::Color(0, 0, 0, 1),
         "",
         1},
        {"switched off remotely",
         [](AdManager& a) { a.RemoteSettings.IsShowBanner = false; },
         {},
         true,
         true,
         false,
         clear,
         "Can't Show Banner",
         0},
        {"the test switch", [](AdManager& a) { a.IsCheating = true; }, {}, true, true, false, clear, "", 0},
        {"no clicks allowed",
         [](AdManager& a) { a.RemoteSettings.MaxClickBanner = 0; },
         {},
         true,
         false,
         false,
         engine::Color(),
         "RequestCan'tRequest",
         0},
        {"hidden before the SDK: only the start line is silenced",
         {},
         [](AdManager& a) { a.HideBanner(); },
         true,
         true,
         true,
         clear,
         "Hide banner",
         1},
        {"shown, then hidden before the SDK",
         {},
         [](AdManager& a) {
             a.ShowBanner();
             // The later of two early requests counts: the banner is made once the SDK is ready
             // but stays hidden.
             a.HideBanner();
         },
         false,
         true,
         false,
         clear,
         "Hide banner",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        SetUp();
        engine::LogCapture log;
        AdManager* m = testsupport::MakeAdManager([&c](AdManager& a) {
            // The row's own edit comes second, so it has the last word over the shared
            // preparation.
            WithoutAppOpen(a);
            // An empty std::function throws when called, so rows without an edit have to be passed
            // over.
            if (c.edit) c.edit(a);
        });
        if (c.beforeSdk) c.beforeSdk(*m);
        Run(1.5);
        if (c.showAtEnd) m->ShowBanner();
        Run(0.5);
        EXPECT_EQ(sim->IsBannerCreated("banner"), c.created);
        EXPECT_EQ(sim->IsBannerVisible("banner"), c.visible);
        // A banner that was never created has no background colour to compare.
        if (c.created) {
            EXPECT_EQ(sim->BannerBackgroundColor("banner"), c.color);
        }
        if (*c.line) {
            EXPECT_EQ(log.Count(std::string("[Ad Manager] ") + c.line), 1);
        }
        EXPECT_EQ(log.Count("[Ad Manager] ShowBanner: banner"), c.showLines);
        // This line is written when the SDK starts with no banner request before it; an early show
        // or hide silences it.
        EXPECT_EQ(log.Count("[Ad Manager] IsBannerInStart"), c.beforeSdk ? 0 : 1);
    }
}

TEST_F(AdManagerTest, TheResumeAdIsPacedAndSkippedAfterTheGameWasLeftForAnAd) {
    // The test clock stands still while frames run, so a second return comes 0 s after the ad
    // saved by the first and is refused by the pacing.
    const KilnExtension::DateTime now(2026, 12, 23, 12, 0, 0, KilnExtension::DateTimeKind::Local);
    const struct {
        const char* name;
        double lastResumeAdAgo;  // [s] before now; < 0: none saved
        bool leftForAVideo;      // a rewarded video was watched to its end before the return
        std::function<void(AdManager&)> edit;
        bool noAdLoaded;
        std::vector<std::string> first;   // ad events of the first return
        std::vector<std::string> second;  // of a second return right after it
        bool saved;                       // "LastTimeRefocusShow" is now after both returns
    } cases[] = {
        {"3 s after the last resume ad", 3, false, {}, false, {}, {}, false},
        {"6 s after the last resume ad",
         6,
         false,
         {},
         false,
         {"call aoa app_unpause has", "shown aoa app_unpause"},
         {},
         true},
        {"none saved yet",
         -1,
         false,
         {},
         false,
         {"call aoa app_unpause has", "shown aoa app_unpause"},
         {},
         true},
        {"back from a rewarded video",
         6,
         true,
         {},
         false,
         {},
         {"call aoa app_unpause has", "shown aoa app_unpause"},
         true},
        {"IsRefocusShowAds off",
         6,
         false,
         [](AdManager& a) { a.RemoteSettings.IsRefocusShowAds = false; },
         false,
         {},
         {},
         false},
        {"no ad loaded: tried and paced all the same",
         6,
         false,
         {},
         true,
         {"call aoa app_unpause none"},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loop.Reset();
        SetUp();
        KilnExtension::DateTime::SetTestNow(now);
        // Written after SetUp, which clears the preferences.
        if (c.lastResumeAdAgo >= 0)
            AdSavedSettings::SetLastTimeRefocusShow(now.AddSeconds(-c.lastResumeAdAgo));
        // A failed app-open load starts again at once, every 0.5 s, so it takes a large number to
        // keep the ad missing through the whole row.
        if (c.noAdLoaded) sim->FailNextLoads(AdFormat::AppOpen, 1000);
        // The first start skips its app-open ad, so nothing but the case has taken the player away.
        AdManager* m = testsupport::MakeAdManager([&c](AdManager& a) {
            a.RemoteSettings.SkipAOAInFirstTimeLogin = true;
            if (c.edit) c.edit(a);
        });
        Run(2);
        if (c.leftForAVideo) {
            m->ShowRewardedVideo("go_back", [](bool) {});
            // Lets the 15 s video finish and close before the player goes away.
            Run(16);
        }
        // Drops the start-up and video entries, so that the returns are compared on their own.
        Take();
        // Goes to the background for 0.2 s and returns, then waits 5 s so that a 4 s resume ad has
        // closed before the next round. The result is what the return itself reported.
        auto comeBack = [&] {
            loop.SetApplicationPause(true);
            Run(0.2);
            EXPECT_EQ(Take(), std::vector<std::string>{}) << "going to the background shows nothing";
            loop.SetApplicationPause(false);
            Run(5);
            return Take();
        };
        EXPECT_EQ(comeBack(), c.first);
        // After a rewarded video the first return is let off and the second shows the ad: the
        // excuse is used up by one return.
        EXPECT_EQ(comeBack(), c.second);
        // Because the clock is fixed, a resume ad tried in this row saves exactly `now`; in the
        // refused rows the time from 3 s or 6 s earlier is left.
        EXPECT_EQ(AdSavedSettings::LastTimeRefocusShow() == now, c.saved);
    }
}

}  // namespace

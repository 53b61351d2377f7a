// The ad network simulator as the game meets it through Services: events in the order a player
// would cause them, scripted failures, fill rate under a seed, banners, and time that keeps
// running while the game is paused.
#include "engine/services/AdNetworkSimulator.h"

#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "tests/support/CountingAllocator.h"

using namespace engine;

namespace {

// Records every event of every format as "<format>:<event>[:<placement>]".
struct Recorder {
    std::vector<std::string> events;
    // Take leaves this list alone, so a test can step through the events and still look at every
    // payment made since Attach.
    std::vector<AdInfo> revenue;
    std::vector<AdError> errors;

    // The handlers capture this recorder by pointer and are not removed again, so the recorder has
    // to stay alive for as long as the network can raise events.
    void Attach(IAdNetwork& ads) {
        ads.OnSdkInitializedEvent +=
            [this](const SdkConfiguration& c) { events.push_back("sdk:initialized:" + c.CountryCode); };
        AttachUnit(ads.InterstitialEvents, "inter");
        AttachUnit(ads.RewardedEvents, "rewarded");
        AttachUnit(ads.BannerEvents, "banner");
        AttachUnit(ads.AppOpenEvents, "aoa");
    }
    // Each handler holds its own copy of the format name, because the parameter is gone once
    // AttachUnit returns while the events arrive much later.
    void AttachUnit(AdUnitEvents& e, std::string f) {
        e.OnAdLoadedEvent +=
            [this, f](const std::string&, const AdInfo&) { events.push_back(f + ":loaded"); };
        e.OnAdLoadFailedEvent += [this, f](const std::string&, const AdError& err) {
            events.push_back(f + ":load failed:" + AdErrorCodeName(err.Code));
            errors.push_back(err);
        };
        // The placement goes into the text here and nowhere else, which is how a test sees that
        // the string passed to the show call came through.
        e.OnAdDisplayedEvent += [this, f](const std::string&, const AdInfo& i) {
            events.push_back(f + ":displayed:" + i.Placement);
        };
        e.OnAdDisplayFailedEvent += [this, f](const std::string&, const AdError& err, const AdInfo&) {
            events.push_back(f + ":display failed:" + AdErrorCodeName(err.Code));
        };
        e.OnAdClickedEvent +=
            [this, f](const std::string&, const AdInfo&) { events.push_back(f + ":clicked"); };
        e.OnAdHiddenEvent +=
            [this, f](const std::string&, const AdInfo&) { events.push_back(f + ":hidden"); };
        e.OnAdReceivedRewardEvent += [this, f](const std::string&, const AdReward&, const AdInfo&) {
            events.push_back(f + ":reward");
        };
        e.OnAdRevenuePaidEvent += [this, f](const std::string&, const AdInfo& i) {
            events.push_back(f + ":revenue");
            revenue.push_back(i);
        };
    }
    // Drops what has been recorded so far (to look at one step at a time).
    std::vector<std::string> Take() { return std::exchange(events, {}); }
};

// The times are chosen so that a test can stop between two events: the SDK is ready after 0.2 s, a
// load takes 0.5 s, and a rewarded ad pays its reward at 12 s and ends at 15 s.
AdNetworkSettings TestSettings() {
    AdNetworkSettings s;
    s.SdkKey = "test-key";
    s.CountryCode = "VN";
    s.InitLatencySeconds = 0.2;
    s.LoadLatencyMinSeconds = 0.5;
    // Equal to the minimum, so the latency has no spread and a Run(1) after a load covers its
    // completion whatever the seed.
    s.LoadLatencyMaxSeconds = 0.5;
    s.RewardedLengthSeconds = 15;
    s.RewardTimeSeconds = 12;
    s.InterstitialLengthSeconds = 5;
    s.NetworkNames = {"AppLovin"};
    return s;
}

class AdNetworkSimulatorTest : public ::testing::Test {
protected:
    // The recorder attaches through Services::Ads(), so the simulator has to be installed first.
    void SetUp() override {
        sim = std::make_shared<AdNetworkSimulator>(TestSettings());
        Services::Install(std::shared_ptr<IAdNetwork>(sim));
        rec.Attach(Services::Ads());
    }
    // Simulated seconds in 1/10 s frames.
    void Run(double seconds) { loop.Run(static_cast<int>(seconds * 10 + 0.5), 0.1f); }
    // Half a second covers the 0.2 s of start-up. The check is exact, so anything recorded earlier
    // has to be taken before Init is called. A failed ASSERT here returns from Init only; the test
    // itself goes on.
    void Init() {
        Services::Ads().InitializeSdk();
        Run(0.5);
        ASSERT_EQ(rec.Take(), std::vector<std::string>{"sdk:initialized:VN"});
    }

    Recorder rec;  // outlives the loop, whose teardown drops the simulator
    Loop loop;
    // The same object Services hands out, kept under its concrete type for the calls that script
    // shows and failures or look at the simulator's state.
    std::shared_ptr<AdNetworkSimulator> sim;
};

// Walks one ad through its life and stops the clock on both sides of the reward, so that the order
// of the events and their timing are checked together.
TEST_F(AdNetworkSimulatorTest, ARewardedShowRunsDisplayedRewardHiddenAndPaysRevenue) {
    Init();
    IAdNetwork& ads = Services::Ads();
    ads.LoadRewardedAd("rv");
    EXPECT_FALSE(ads.IsRewardedAdReady("rv"));
    Run(1);
    EXPECT_TRUE(ads.IsRewardedAdReady("rv"));
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"rewarded:loaded"});

    ads.ShowRewardedAd("rv", "go_back");
    EXPECT_FALSE(ads.IsRewardedAdReady("rv"));  // used up
    // 11 s is short of the reward at 12 s, so only the display and its payment may have arrived.
    Run(11);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded:displayed:go_back", "rewarded:revenue"}));
    // Brings the show to 16 s, past the reward at 12 s and the end at 15 s.
    Run(5);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded:reward", "rewarded:hidden"}));
    EXPECT_FALSE(sim->IsShowing());

    // One payment for the whole show: it came with the display, and neither the reward nor the
    // closing added another.
    ASSERT_EQ(rec.revenue.size(), 1u);
    const AdInfo& paid = rec.revenue[0];
    EXPECT_EQ(paid.AdUnitIdentifier, "rv");
    EXPECT_EQ(paid.Placement, "go_back");
    EXPECT_EQ(paid.AdFormat, "REWARDED");
    EXPECT_EQ(paid.NetworkName, "AppLovin");
    // TestSettings does not set this amount, so the comparison is with the default in the settings
    // and still holds if that default changes.
    EXPECT_DOUBLE_EQ(paid.Revenue, TestSettings().RewardedRevenueUsd);
}

TEST_F(AdNetworkSimulatorTest, ClosingBeforeTheRewardGivesNoReward) {
    Init();
    // Closes at 3 s, well before the reward at 12 s. The script is queued before the ad is even
    // loaded and waits for the next rewarded show.
    sim->ScriptNextShow(AdFormat::Rewarded, {.CloseAtSeconds = 3});
    Services::Ads().LoadRewardedAd("rv");
    Run(1);
    rec.Take();
    Services::Ads().ShowRewardedAd("rv", "get_booster_jetpack");
    // Runs past both 12 s and 15 s, so a reward or a second hidden event left over from the closed
    // ad would turn up in the list.
    Run(20);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded:displayed:get_booster_jetpack",
                                                    "rewarded:revenue", "rewarded:hidden"}));

    // The player closing by hand works the same way.
    Services::Ads().LoadRewardedAd("rv");
    // The script above was used up by the first show, so this one would run its full length if it
    // were not closed by hand.
    Run(1);
    Services::Ads().ShowRewardedAd("rv", "go_back");
    Run(2);
    EXPECT_TRUE(sim->CloseShowingAd());
    Run(20);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded:loaded", "rewarded:displayed:go_back",
                                                    "rewarded:revenue", "rewarded:hidden"}));
}

// Three rounds against two scripted failures: the first two loads fail with the given code and the
// third one fills.
TEST_F(AdNetworkSimulatorTest, ScriptedLoadFailuresThenASuccess) {
    Init();
    sim->FailNextLoads(AdFormat::Interstitial, 2, AdErrorCode::NetworkError);
    IAdNetwork& ads = Services::Ads();
    for (int attempt = 0; attempt < 3; ++attempt) {
        ads.LoadInterstitial("inter");
        ads.LoadInterstitial("inter");  // a second load while one runs does nothing
        Run(1);
    }
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"inter:load failed:NetworkError",
                                                    "inter:load failed:NetworkError", "inter:loaded"}));
    // Six calls were made but three loads started. Failed loads count, and the repeated call in
    // each round does not.
    EXPECT_EQ(sim->loadCount(), 3);
    EXPECT_TRUE(ads.IsInterstitialReady("inter"));
    EXPECT_FALSE(ads.IsRewardedAdReady("inter"));  // formats are separate units
}

// Starts without Init on purpose, to see a load refused for want of the SDK. After each refused
// call the list is still empty, and the event comes with the next frame, so game code is not
// re-entered from inside its own call.
TEST_F(AdNetworkSimulatorTest, DisplayFailuresClicksAndEventsNeverInsideTheCall) {
    IAdNetwork& ads = Services::Ads();
    ads.LoadInterstitial("inter");  // before the SDK is ready
    EXPECT_TRUE(rec.events.empty());
    Run(0.1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"inter:load failed:SdkNotInitialized"});
    Init();

    // The SDK is ready now but nothing has been loaded, which is a different error from a loaded
    // ad that fails to display.
    ads.ShowInterstitial("inter", "no_go_back");
    EXPECT_TRUE(rec.events.empty());
    Run(0.1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"inter:display failed:FullscreenAdNotReady"});

    // Scripts for one format queue up and each show takes one: the first show below fails, the
    // second is clicked after 1 s.
    sim->ScriptNextShow(AdFormat::Interstitial, {.FailDisplay = true});
    sim->ScriptNextShow(AdFormat::Interstitial, {.ClickAtSeconds = 1});
    ads.LoadInterstitial("inter");
    Run(1);
    ads.ShowInterstitial("inter", "close_clear_stage_gui");
    Run(0.5);
    EXPECT_FALSE(ads.IsInterstitialReady("inter"));  // a failed display uses the ad up too
    ads.LoadInterstitial("inter");
    Run(1);
    ads.ShowInterstitial("inter", "close_clear_stage_gui");
    // Longer than the 5 s of an interstitial, so the click at 1 s and the closing both fall
    // inside.
    Run(10);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"inter:loaded", "inter:display failed:AdDisplayFailed",
                                                    "inter:loaded", "inter:displayed:close_clear_stage_gui",
                                                    "inter:revenue", "inter:clicked", "inter:hidden"}));
}

TEST_F(AdNetworkSimulatorTest, AdsPlayOnWhileGameTimeIsPaused) {
    Init();
    // Set after Init and undone on the last line. The scale is global state, so leaving it at 0
    // would stop game time for the tests that follow.
    Time::SetTimeScale(0);
    Services::Ads().LoadAppOpenAd("aoa");
    Run(1);
    Services::Ads().ShowAppOpenAd("aoa", "first_open");
    Run(5);
    // EXPECT rather than ASSERT: a failure must not leave the test before the time scale is put
    // back.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"aoa:loaded", "aoa:displayed:first_open", "aoa:revenue",
                                                    "aoa:hidden"}));
    Time::SetTimeScale(1);
}

TEST_F(AdNetworkSimulatorTest, BannersLoadShowPayAndClick) {
    IAdNetwork& ads = Services::Ads();
    ads.CreateBanner("banner", BannerPosition::BottomCenter);  // before the SDK is ready: loads once it is
    ads.SetBannerBackgroundColor("banner", Color(0, 0, 0, 1));
    ads.SetBannerPlacement("banner", "home");
    // The banner's load starts when the SDK is ready at 0.2 s and takes 0.5 s, so it ends near 0.7
    // s: after Init's exact check at 0.5 s and within the Run(1) below.
    Init();
    Run(1);
    // Loaded but not shown: no revenue yet, and a click on it is refused.
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"banner:loaded"});
    EXPECT_FALSE(sim->IsBannerVisible("banner"));
    EXPECT_FALSE(sim->ClickBanner("banner"));

    ads.ShowBanner("banner");
    // The return value tells at once whether the click landed, while the event waits for the next
    // frame.
    EXPECT_TRUE(sim->ClickBanner("banner"));
    Run(0.1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"banner:revenue", "banner:clicked"}));
    // The placement was set before the SDK was ready and still reaches the payment.
    EXPECT_EQ(rec.revenue.back().Placement, "home");
    EXPECT_EQ(sim->BannerBackgroundColor("banner").a, 1.0f);

    // A shown banner refreshes (and pays again) without leaving the screen.
    Run(30);
    EXPECT_TRUE(sim->IsBannerVisible("banner"));
    Run(1);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"banner:loaded", "banner:revenue"}));

    ads.HideBanner("banner");
    EXPECT_FALSE(sim->ClickBanner("banner"));
    ads.DestroyBanner("banner");
    EXPECT_FALSE(sim->IsBannerCreated("banner"));
    // Longer than the 31 s in which the refresh was seen above, so a refresh timer that outlived
    // the banner would show itself here.
    Run(40);
    EXPECT_TRUE(rec.Take().empty());
}

TEST_F(AdNetworkSimulatorTest, ABannerMadeAgainTakesOnlyItsOwnLoadAndALoadStartsWithoutAllocating) {
    Init();
    IAdNetwork& ads = Services::Ads();
    // Both loads end at the same moment: the first one's completion belongs to a banner that is
    // gone, even though the new one has the same unit id.
    const std::string id = "banner_unit_with_a_long_id";
    ads.CreateBanner(id, BannerPosition::BottomCenter);
    ads.DestroyBanner(id);
    ads.CreateBanner(id, BannerPosition::TopCenter);
    // Both loads take 0.5 s and are over by now. Two loaded events would mean that the old
    // completion was matched by unit id alone.
    Run(1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"banner:loaded"});
    EXPECT_EQ(sim->BannerPositionOf(id), BannerPosition::TopCenter);

    // A unit loaded and shown once starts its next load (the draw, the ad's details, the timer)
    // in memory it already has, whatever the length of its id.
    const std::string unit = "interstitial_unit_with_a_long_id";
    ads.LoadInterstitial(unit);
    Run(1);
    ads.ShowInterstitial(unit, "level_end");
    Run(6);
    ASSERT_EQ(rec.Take(), (std::vector<std::string>{"inter:loaded", "inter:displayed:level_end",
                                                    "inter:revenue", "inter:hidden"}));
    const int loads = sim->loadCount();
    // The counted stretch holds the load call and one tick and nothing else. The tick's 0.1 s is
    // short of the 0.5 s latency, so the completion, whose handler appends to the recorder and may
    // allocate, falls outside.
    testsupport::allocations = 0;
    testsupport::counting = true;
    ads.LoadInterstitial(unit);
    sim->Tick(0.1);
    testsupport::counting = false;
    EXPECT_EQ(testsupport::allocations.load(), 0);
    // Shows that the call did start a load; a call that did nothing would pass the allocation
    // check as well.
    EXPECT_EQ(sim->loadCount(), loads + 1);
    Run(1);
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"inter:loaded"});
    EXPECT_TRUE(ads.IsInterstitialReady(unit));
}

TEST_F(AdNetworkSimulatorTest, LoadsStartWithoutAllocatingWhicheverNetworkIsDrawnAndAsTheCountGrows) {
    AdNetworkSettings settings = TestSettings();
    // If the first load draws the short name, a later draw of the long one still has to fit into
    // memory the unit already holds.
    settings.NetworkNames = {"A", "A network with a much longer name"};
    sim = std::make_shared<AdNetworkSimulator>(settings);
    Services::Install(std::shared_ptr<IAdNetwork>(sim));
    // The handlers added in SetUp belong to the events of the simulator just replaced, so the
    // recorder has to attach again.
    rec.Attach(Services::Ads());
    Init();
    IAdNetwork& ads = Services::Ads();
    const std::string unit = "inter";
    long allocated = 0;
    // Past a hundred loads, so the creative's number gains a digit, with either name drawn.
    for (int i = 0; i < 120; ++i) {
        testsupport::allocations = 0;
        testsupport::counting = true;
        ads.LoadInterstitial(unit);
        sim->Tick(0.1);
        testsupport::counting = false;
        // The first load may allocate, since that is when the unit gets its memory. From the
        // second on the total has to stay at zero.
        if (i > 0) allocated += testsupport::allocations.load();
        Run(1);
        ASSERT_TRUE(ads.IsInterstitialReady(unit));
        // Uses the ad up, so that the next round starts a real load; Run(6) below outlasts its 5
        // s.
        ads.ShowInterstitial(unit, "level_end");
        Run(6);
    }
    EXPECT_GE(sim->loadCount(), 120);
    EXPECT_EQ(allocated, 0);
}

// Loads through the simulator's own clock, without the loop: what a seed makes of the fill rate.
std::vector<bool> Fills(std::uint64_t seed, double fillRate, int n) {
    AdNetworkSettings s = TestSettings();
    s.Seed = seed;
    s.FillRate = fillRate;
    // With no start-up latency, the single tick of 0.01 s below is enough to make the SDK ready.
    s.InitLatencySeconds = 0;
    AdNetworkSimulator sim(s);
    std::vector<bool> fills;
    sim.RewardedEvents.OnAdLoadedEvent += [&](const std::string&, const AdInfo&) { fills.push_back(true); };
    sim.RewardedEvents.OnAdLoadFailedEvent +=
        [&](const std::string&, const AdError&) { fills.push_back(false); };
    sim.InitializeSdk();
    sim.Tick(0.01);
    MainThread::Drain();
    for (int i = 0; i < n; ++i) {
        sim.LoadRewardedAd("rv");
        sim.Tick(1);
        MainThread::Drain();
        // A filled ad is shown and closed at once, so each attempt starts with nothing loaded.
        // After a failed load there is nothing to use up.
        if (sim.IsRewardedAdReady("rv")) {
            sim.ShowRewardedAd("rv");
            sim.CloseShowingAd();
            MainThread::Drain();
        }
    }
    return fills;
}

TEST(AdNetworkSimulatorFillTest, FillRateHoldsAndASeedRepeatsItsSequence) {
    // No Loop exists in this test, so the thread that drains the queue is marked as the main one
    // by hand.
    MainThread::MarkCurrent();
    auto a = Fills(42, 0.3, 600);
    ASSERT_EQ(a.size(), 600u);
    const auto filled = std::count(a.begin(), a.end(), true);
    // The tolerance allows about 144 to 216 fills out of 600. The standard deviation at this rate
    // is near 0.019, so 0.06 is a little over three of them, and a fixed seed keeps the outcome
    // the same from run to run.
    EXPECT_NEAR(static_cast<double>(filled) / 600.0, 0.3, 0.06);
    EXPECT_EQ(Fills(42, 0.3, 600), a);
    EXPECT_NE(Fills(43, 0.3, 600), a);
    // The ends of the range have to be exact: a rate of 1 may not miss once and a rate of 0 may
    // not fill once.
    auto all = Fills(7, 1.0, 50);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 50);
    auto none = Fills(7, 0.0, 50);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}

TEST(AdNetworkSettingsTest, TheShippedSettingsLoadAndTheKeyIsOverridable) {
    const std::string folder = std::string(SKYHOP_SOURCE_DIR) + "/content/Settings";
    AdNetworkSettings shipped = AdNetworkSettings::Load(folder);
    EXPECT_FALSE(shipped.SdkKey.empty());
    EXPECT_EQ(shipped.CountryCode, "US");
    // With the reward at or after the end, a player who watched the whole ad could go without it.
    EXPECT_GT(shipped.RewardedLengthSeconds, shipped.RewardTimeSeconds);
    EXPECT_GE(shipped.NetworkNames.size(), 1u);
    setenv("SKYHOP_ADS_SDK_KEY", "from-the-environment", 1);
    setenv("SKYHOP_ADS_FILL_RATE", "0.25", 1);
    AdNetworkSettings overridden = AdNetworkSettings::Load(folder);
    // The variables are read while Load runs. They are removed before the checks so that later
    // tests in the process do not see them.
    unsetenv("SKYHOP_ADS_SDK_KEY");
    unsetenv("SKYHOP_ADS_FILL_RATE");
    EXPECT_EQ(overridden.SdkKey, "from-the-environment");
    EXPECT_EQ(overridden.FillRate, 0.25);
}

}  // namespace

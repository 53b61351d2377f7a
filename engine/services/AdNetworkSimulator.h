// The default ad network: a deterministic simulator of an ad-mediation SDK, driven by the loop's
// real time (Tick), that fills, fails, shows, pays and clicks as its settings say, and that a test
// can script (fail the next loads, click or close the next ad, fail its display).
//
// Settings, content/Settings/Ads.json (environment variables override where named):
//   "SdkKey"                   SKYHOP_ADS_SDK_KEY       secret, logged masked only
//   "CountryCode"              SKYHOP_ADS_COUNTRY_CODE  reported in the SDK configuration
//   "Seed"                     SKYHOP_ADS_SEED          one seed, one sequence of fills and networks;
//                                                       a run seed (Random::SetRunSeed) replaces the
//                                                       authored one, the variable replaces both
//   "InitLatencySeconds"       until OnSdkInitializedEvent [s]
//   "FillRate"                 SKYHOP_ADS_FILL_RATE     share of loads that get an ad, 0..1
//   "LoadLatencyMinSeconds", "LoadLatencyMaxSeconds"   a load takes a uniform time in between [s]
//   "LoadErrorRate"            share of unfilled loads that fail with NetworkError instead of NoFill
//   "DisplayErrorRate"         share of shows that fail to display, 0..1
//   "ClickRate"                share of shown ads the simulated player clicks (halfway through)
//   "ShowLengthSeconds"        {"interstitial": s, "rewarded": s, "app_open": s}
//   "RewardTimeSeconds"        when a rewarded ad grants its reward [s] (< its show length)
//   "RevenueUsd"               {"banner": $, "interstitial": $, "rewarded": $, "app_open": $} per impression
//   "BannerRefreshSeconds"     a shown banner reloads and pays again this often [s]
//   "NetworkNames"             ["AppLovin", ...] the networks an ad may come from
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/InlineTask.h"
#include "engine/services/IAdNetwork.h"
#include "engine/services/IAdPresenter.h"

namespace engine {

struct AdNetworkSettings {
    std::string SdkKey;  // secret
    std::string CountryCode = "US";
    std::uint64_t Seed = 1;
    double InitLatencySeconds = 0.5;       // [s], >= 0
    double FillRate = 1;                   // 0..1
    double LoadLatencyMinSeconds = 0.5;    // [s], >= 0
    double LoadLatencyMaxSeconds = 2;      // [s], >= min
    double LoadErrorRate = 0;              // 0..1
    double DisplayErrorRate = 0;           // 0..1
    double ClickRate = 0;                  // 0..1
    double InterstitialLengthSeconds = 5;  // [s], > 0
    double RewardedLengthSeconds = 15;     // [s], > 0
    double AppOpenLengthSeconds = 4;       // [s], > 0
    double RewardTimeSeconds = 12;         // [s], 0..rewarded length
    double BannerRevenueUsd = 0.0005;      // [US dollars] per banner impression
    double InterstitialRevenueUsd = 0.01;
    double RewardedRevenueUsd = 0.02;
    double AppOpenRevenueUsd = 0.008;
    double BannerRefreshSeconds = 30;  // [s], > 0
    std::vector<std::string> NetworkNames{"AppLovin"};

    static AdNetworkSettings Load(const std::string& settingsFolder);
    double ShowLength(AdFormat format) const;
    double Revenue(AdFormat format) const;
};

// How the next show of a format goes; the defaults play the ad to its end.
struct AdShowScript {
    bool FailDisplay = false;
    AdErrorCode DisplayError = AdErrorCode::AdDisplayFailed;
    double ClickAtSeconds = -1;  // [s] into the ad; < 0: no click (ClickRate still applies)
    double CloseAtSeconds = -1;  // [s] into the ad; < 0: plays to its end. A rewarded ad closed
                                 // before RewardTimeSeconds grants no reward.
};

class AdNetworkSimulator : public IAdNetwork {
public:
    explicit AdNetworkSimulator(AdNetworkSettings settings);
    ~AdNetworkSimulator() override;

    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }
    SdkConfiguration GetSdkConfiguration() const override;

    void LoadInterstitial(const std::string& adUnitId) override { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) override {
        Show(AdFormat::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) override {
        Show(AdFormat::Rewarded, adUnitId, placement);
    }
    void LoadAppOpenAd(const std::string& adUnitId) override { Load(AdFormat::AppOpen, adUnitId); }
    bool IsAppOpenAdReady(const std::string& adUnitId) const override {
        return IsReady(AdFormat::AppOpen, adUnitId);
    }
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {}) override {
        Show(AdFormat::AppOpen, adUnitId, placement);
    }

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    void Tick(double unscaledDeltaSeconds) override;

    // Scripting, for tests and the window presenter.
    // The next `count` loads of `format` fail with `code` (after the usual latency).
    void FailNextLoads(AdFormat format, int count, AdErrorCode code = AdErrorCode::NoFill);
    // Scripts for the next shows of `format`, used in order.
    void ScriptNextShow(AdFormat format, AdShowScript script);
    // The player clicks / closes the full-screen ad on screen. False when none is showing.
    bool ClickShowingAd();
    bool CloseShowingAd();
    // The player clicks a shown, loaded banner. False otherwise.
    bool ClickBanner(const std::string& adUnitId);

    bool IsShowing() const { return showing != nullptr; }
    const AdPresentation* ShowingAd() const;  // null when none is on screen
    bool IsBannerCreated(const std::string& adUnitId) const { return banners.count(adUnitId) > 0; }
    bool IsBannerVisible(const std::string& adUnitId) const;  // shown and loaded
    Color BannerBackgroundColor(const std::string& adUnitId) const;
    BannerPosition BannerPositionOf(const std::string& adUnitId) const;

    void SetPresenter(std::shared_ptr<IAdPresenter> presenter);
    AdNetworkSettings& settings() { return config; }  // changes apply to later loads and shows
    double clock() const { return now; }              // [s] of real time the simulator has seen
    int loadCount() const { return loads; }           // loads started, every format
    int emittedCount() const { return emitted; }      // events handed to the main-thread queue
    int deliveredCount() const { return delivered; }  // of those, run on the main thread

private:
    struct Unit;
    struct Banner;
    struct Showing;
    struct Timer {
        double due = 0;
        std::uint64_t order = 0;
        InlineTask fn;  // its callable stays inside (a load's completion, a banner's retry)
    };

    Unit& UnitFor(AdFormat format, const std::string& id);
    const Unit* FindUnit(AdFormat format, const std::string& id) const;
    AdUnitEvents& EventsFor(AdFormat format);
    void Load(AdFormat format, const std::string& id);
    bool IsReady(AdFormat format, const std::string& id) const;
    void Show(AdFormat format, const std::string& id, const std::string& placement);
    void StartLoad(AdFormat format, const std::string& id, const std::string& placement, bool banner);
    void FinishShow(bool byPlayer);
    void BannerImpression(const std::string& id);
    template <class F>
    void After(double seconds, F&& fn);
    void Emit(std::function<void()> fn);  // delivers an event through the main-thread queue
    double NextUniform();
    AdInfo MakeInfo(AdFormat format, const std::string& id, const std::string& placement);
    void FillInfo(AdInfo& info, AdFormat format, const std::string& id, const std::string& placement);

    AdNetworkSettings config;
    std::string sdkKey;
    bool initializing = false;
    bool initialized = false;
    double now = 0;
    std::uint64_t rng[4];
    std::uint64_t timerOrder = 0;
    std::uint64_t lastLoadToken = 0;
    std::vector<Timer> timers;
    // Units by (format, id), found by a (format, id view) as well.
    struct UnitOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<int, std::string>, std::unique_ptr<Unit>, UnitOrder> units;
    std::map<std::string, std::unique_ptr<Banner>> banners;
    std::map<int, std::deque<AdErrorCode>> scriptedFailures;  // by format, next load first
    std::map<int, std::deque<AdShowScript>> showScripts;
    std::unique_ptr<Showing> showing;
    std::shared_ptr<IAdPresenter> presenter;
    int loads = 0;
    int emitted = 0;
    int delivered = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace engine

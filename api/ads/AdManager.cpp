/*
 * Drives the ad SDK behind engine::Services::Ads() as a chain of events. SetUp loads the saved
 * settings and starts the SDK; when the SDK reports ready, each ad format subscribes its handlers
 * and then asks for its first ad. From there the handlers keep things going: a closed ad loads its
 * successor, and a failed full-screen load is retried. Game callbacks wait in one slot per format
 * and are emptied before they run. The interstitial pause, the click counts and isAdsLeaveApp are
 * shared state that both the show methods and the handlers change.
 */
#include "api/ads/AdManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/ads/AdName.h"
#include "api/ads/AdSavedSettings.h"
#include "api/ads/MyAPIExtention.h"
#include "api/remoteconfig/RemoteConfigHelper.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/datas/DateTime.h"

namespace API::Ads {
namespace {

// Handlers of static and SDK events outlive no manager: each checks that its manager still lives.
template <class... Args>
auto Guarded(AdManager* manager, void (AdManager::*handler)(Args...)) {
    // Args come from the handler's own signature, so the lambda takes exactly the parameters the
    // SDK event passes and hands references on unchanged.
    return [self = engine::Ref<AdManager>(manager), handler](Args... args) {
        if (AdManager* m = self.get()) (m->*handler)(args...);
    };
}

// The shortest text that reads back as the same number, without an exponent at the magnitudes of
// seconds ("10", "0.8", "18.5").
std::string NumberText(float value) {
    // Each pass overwrites the buffer. For 10 the first pass gives "1e+01", which reads back equal
    // but is refused for its exponent, and the second gives "10". For 18.5 the third pass is the
    // first that reads back equal.
    char buf[48] = "0";
    const float magnitude = std::fabs(value);
    const bool exponentAllowed = magnitude >= 1e7f || (magnitude > 0 && magnitude < 1e-4f);
    // Nine significant digits are enough to tell any two floats apart, so a finite value is exact
    // by the last pass. NaN equals nothing, so it runs through all nine passes and still comes out
    // as text.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value && (exponentAllowed || !std::strchr(buf, 'e'))) break;
    }
    return buf;
}

}  // namespace

// Clock of the interstitial pause. The first app-open ad is timed with Time::time() instead, so
// the two kinds of time stamp must not be compared with each other.
float AdManager::Now() {
    return engine::Time::realtimeSinceStartup();
}

// The order matters: the saved settings must be in place before InitAds, because the set-up
// methods it leads to read the click limits and banner switches from RemoteSettings.
void AdManager::SetUp() {
    RemoteConfig::RemoteConfigManager::OnFetchComplete += [self = engine::Ref<AdManager>(this)] {
        if (self) self->OnFirebaseInitComplete();
    };
    // The remote configuration gives the client the saved settings as the default of our key.
    RemoteConfig::RemoteConfigManager::AdSettingsDefault = [] {
        // The hook can run while there is no manager; the key then comes from a default-built
        // AdManagerConfig.
        const AdManager* m = AdManager::Ins();
        std::string key = m ? m->Configs().RemoteConfigKey : AdManagerConfig{}.RemoteConfigKey;
        return std::make_pair(std::move(key), AdSavedSettings::Settings());
    };
    AndroidConfigs.Applovin.SdkKey = ApplovinConfigs::LoadSdkKey();
    // With nothing saved, RemoteSettings keeps the values it already holds.
    if (auto saved = AdSavedSettings::SavedSettings()) RemoteSettings = *saved;
    InitAds();
    // WaitAOA: the first app-open ad gets a limited time to load before the loading screen stops
    // waiting for it.
    timeFirstLoadAOA = engine::Time::time();
    // The limit is read once here. A limit fetched later is used by CheckShowFirstAOA but does not
    // lengthen this timer.
    StartRoutine(IEWaitAOA(FirstAOATimeLimit()));
}

void AdManager::InitAds() {
    const ApplovinConfigs& ids = Configs().Applovin;
    Log("InitAds");
    Log("Show full id: " + ids.InterID);
    Log("RV id: " + ids.RewardedID);
    Log("Banner id: " + ids.BannerID);
    Log("AOA id: " + ids.AppOpenAdsID);
    // The pause starts with the game, so the first interstitial also has to wait the full
    // TimeBetweenShowFull.
    lastTimeShowFull = Now();
    engine::IAdNetwork& sdk = engine::Services::Ads();
    engine::Ref<AdManager> self(this);
    // Subscribed before InitializeSdk, so the report is caught even if it comes during that call.
    sdk.OnSdkInitializedEvent += [self](const engine::SdkConfiguration&) {
        if (self) self->OnSdkInitialized();
    };
    sdk.InitializeSdk();
}

void AdManager::OnSdkInitialized() {
    if (isAdsInited) return;  // the SDK reports once; a second report must not subscribe twice
    SetUpRewardedVideo();
    SetUpInterstitial();
    SetUpBanner();
    if (RemoteSettings.IsBannerInStart && !IsHideBanner) Log("IsBannerInStart");
    SetUpAppOpen();
    // Set only after all four formats are set up, and before the pending banner is replayed:
    // ShowBanner would otherwise just note the request again.
    isAdsInited = true;
    Log("AdsInited");
    if (std::exchange(bannerShowPending, false)) ShowBanner();
    // Comes last, so listeners already see IsAdsInited() true and can ask for ads.
    OnInitilized.Invoke();
}

void AdManager::SetUpRewardedVideo() {
    // This check stands before the subscriptions: with MaxClickVideo at 0 the method neither
    // listens for rewarded events nor loads a video.
    if (!CanRequestVideo() || IsRewardedReady()) return;
    engine::AdUnitEvents& e = engine::Services::Ads().RewardedEvents;
    e.OnAdLoadedEvent += Guarded(this, &AdManager::OnRewardedLoaded);
    e.OnAdLoadFailedEvent += Guarded(this, &AdManager::OnRewardedLoadFailed);
    e.OnAdDisplayedEvent += Guarded(this, &AdManager::OnRewardedDisplayed);
    e.OnAdDisplayFailedEvent += Guarded(this, &AdManager::OnRewardedDisplayFailed);
    e.OnAdClickedEvent += Guarded(this, &AdManager::OnRewardedClicked);
    e.OnAdHiddenEvent += Guarded(this, &AdManager::OnRewardedHidden);
    e.OnAdReceivedRewardEvent += Guarded(this, &AdManager::OnRewardedReceivedReward);
    // The revenue event is static, so the manager is needed only as a sign of life here; the ad
    // unit id is dropped and the AdInfo passed on.
    e.OnAdRevenuePaidEvent +=
        [self = engine::Ref<AdManager>(this)](const std::string&, const engine::AdInfo& info) {
            if (self) OnApplovinAdsRevenuePaid.Invoke(info);
        };
    // Loading comes after the subscriptions, so that the result of this first load reaches the
    // handlers.
    LoadRewardedVideo();
}

void AdManager::SetUpInterstitial() {
    // Same rule as for videos: with MaxClickFull at 0 no interstitial handler is attached and
    // nothing is loaded here.
    if (!CanRequestFull() || IsInterReady()) return;
    engine::AdUnitEvents& e = engine::Services::Ads().InterstitialEvents;
    e.OnAdLoadedEvent += Guarded(this, &AdManager::OnInterLoaded);
    e.OnAdLoadFailedEvent += Guarded(this, &AdManager::OnInterLoadFailed);
    e.OnAdDisplayedEvent += Guarded(this, &AdManager::OnInterDisplayed);
    e.OnAdDisplayFailedEvent += Guarded(this, &AdManager::OnInterDisplayFailed);
    e.OnAdClickedEvent += Guarded(this, &AdManager::OnInterClicked);
    e.OnAdHiddenEvent += Guarded(this, &AdManager::OnInterHidden);
    e.OnAdRevenuePaidEvent +=
        [self = engine::Ref<AdManager>(this)](const std::string&, const engine::AdInfo& info) {
            if (self) OnApplovinAdsRevenuePaid.Invoke(info);
        };
    LoadFull();
}

// Runs when a remote fetch completes. It picks the settings to use from three cases: no text, text
// that cannot be parsed, and text that can.
void AdManager::OnFirebaseInitComplete() {
    const std::string& key = Configs().RemoteConfigKey;
    const std::string text = MyAPIExtention::CheckCorrect(RemoteConfig::RemoteConfigHelper::GetString(key));
    Log("Firebase init complete");
    Log("Key " + key + ": " + text);
    if (text.empty()) {
        // An empty value falls back to the last saved settings; without those, the settings in
        // force stay.
        if (auto saved = AdSavedSettings::SavedSettings()) RemoteSettings = *saved;
    } else {
        // A failed parse changes neither RemoteSettings nor the saved copy. A parse with warnings
        // is still accepted, and only the first warning is logged.
        engine::Result<AdsRemoteSetting> received = AdsRemoteSetting::Parse(text, "");
        if (!received) {
            engine::Debug::LogError("[Ad Manager] The ad settings under \"" + key + "\" are not read (" +
                                    received.error() + "); the settings in force are kept");
        } else {
            if (!received.warnings().empty())
                engine::Debug::LogError("[Ad Manager] The ad settings under \"" + key +
                                        "\" have a bad field (" + received.warnings().front() +
                                        "); it keeps its default");
            RemoteSettings = *received;
            // Saved as well as applied, so the next start begins with these settings before its
            // own fetch has finished.
            AdSavedSettings::SetSettings(*received);
        }
    }
    // The pause starts again with the new settings. With a 30 s pause and a fetch that completes
    // 20 s after InitAds, the first interstitial is possible at 50 s, not at 30 s.
    lastTimeShowFull = Now();
    // Set in all three cases, so it says that the fetch has been handled, not that new settings
    // arrived.
    settingComplete = true;
}

// --- Interstitials ---

void AdManager::ShowFull(const std::string& location, std::function<void()> callback) {
    // There is one slot for the callback: a new request replaces one that is still waiting.
    OnFullClosed = std::move(callback);
    if (isAdsInited && !IsCheating) {
        const bool ready = IsInterReady();
        // Reports whether an ad is loaded, before the pause is checked. Listeners can therefore
        // get true for a request that the pause then turns down.
        OnCallShowAds.Invoke(AdName::Inter, location, ready);
        if (CheckTimeBetweenShowFull() && ready) {
            // Set before the SDK call, so the resume rule already knows the cause if showing the
            // ad pauses the game.
            isAdsLeaveApp = true;
            lastTimeShowFull = Now();
            Log("Show inter: " + Configs().Applovin.InterID);
            engine::Services::Ads().ShowInterstitial(Configs().Applovin.InterID, location);
            return;
        }
    }
    // Reached when cheating, before the SDK is ready, during the pause or with no ad loaded. The
    // caller still gets its callback, so game flow does not hang on an ad.
    StartCompleteFull();
}

bool AdManager::IsInterReady() const {
    return engine::Services::Ads().IsInterstitialReady(Configs().Applovin.InterID);
}

// Does not check that an ad is loaded; IsInterReady answers that. Each call also writes the log
// line of the pause check.
bool AdManager::CanShowFull() {
    return !IsCheating && isAdsInited && CheckTimeBetweenShowFull();
}

bool AdManager::CheckTimeBetweenShowFull() {
    const float elapsed = Now() - lastTimeShowFull;
    // With a pause of 30 s and 11.5 s elapsed, 18.5 s are left and the result is false; from 30 s
    // on it is true. The lower bound of 0 only keeps the logged number from going negative.
    const float left = std::max(0.0f, static_cast<float>(RemoteSettings.TimeBetweenShowFull) - elapsed);
    Log("Show full available in " + NumberText(left) + " ");
    return elapsed >= static_cast<float>(RemoteSettings.TimeBetweenShowFull);
}

void AdManager::ResetTimeShowFull() {
    lastTimeShowFull = Now();
}

void AdManager::LoadFull() {
    engine::Services::Ads().LoadInterstitial(Configs().Applovin.InterID);
}

void AdManager::StartCompleteFull() {
    StartRoutine(IECompleteFull());
}

engine::Routine AdManager::IECompleteFull() {
    // Waiting a frame lets the SDK handler or ShowFull return first, so game code does not run
    // inside them.
    co_await engine::NextFrame{};
    // Several routines may be waiting at once. The first takes the callback, and the others find
    // the slot empty and end.
    if (!OnFullClosed) co_return;
    // Cleared before the call: the caller may ask for the next interstitial from inside it.
    auto finish = std::move(OnFullClosed);
    OnFullClosed = nullptr;
    finish();
}

engine::Routine AdManager::IEWaitLoadFull(float delaySeconds) {
    co_await engine::WaitForSeconds(delaySeconds);
    LoadFull();
}

void AdManager::OnInterDisplayed(const std::string& adUnitId, const engine::AdInfo& info) {
    // The pause starts at display and again in OnInterHidden, so in the end it is counted from the
    // moment the ad closed.
    lastTimeShowFull = Now();
    OnInterShowed.Invoke();
    OnShowAdsSucess.Invoke(AdName::Inter, info.Placement);
    Log("AdDisplayed " + adUnitId + " " + info.NetworkName + " " + info.AdFormat + " " +
        info.AdUnitIdentifier);
}

void AdManager::OnInterLoaded(const std::string& adUnitId, const engine::AdInfo& info) {
    // Success ends the series of failures, so the next failure waits 2 s again.
    curRetryFull = 0;
    Log("AdLoaded " + adUnitId + " " + info.NetworkName + " " + info.AdFormat + " " + info.AdUnitIdentifier);
}

void AdManager::OnInterHidden(const std::string&, const engine::AdInfo&) {
    lastTimeShowFull = Now();
    LoadFull();
    StartCompleteFull();
    // The saved count stops at 3; later interstitials cause no further writes.
    if (AdSavedSettings::NumInterShowed() < 3)
        AdSavedSettings::SetNumInterShowed(AdSavedSettings::NumInterShowed() + 1);
}

void AdManager::OnInterClicked(const std::string&, const engine::AdInfo& info) {
    OnClickAds.Invoke(AdName::Inter, info.Placement);
    isAdsLeaveApp = true;
    // CanRequestFull compares this count with MaxClickFull. It lives in memory only and starts at
    // 0 in each run.
    ++numClickFull;
}

void AdManager::OnInterLoadFailed(const std::string&, const engine::AdError&) {
    Log("Interstitial AppLovin load failed");
    // Counted before the delay is worked out, so the first failure gives 2^1 = 2 s. From the sixth
    // on, the cap of 6 holds it at 2^6 = 64 s.
    ++curRetryFull;
    // 2, 4, 8, 16, 32 s, then 64 s for every later try; retries never stop.
    const float delay = std::exp2(static_cast<float>(std::min(6, curRetryFull)));
    StartRoutine(IEWaitLoadFull(delay));
}

void AdManager::OnInterDisplayFailed(const std::string&, const engine::AdError& error,
                                     const engine::AdInfo&) {
    engine::Debug::LogError("[Ad Manager] Interstitial failed to display: " + error.Message);
    LoadFull();
    // The caller is called back just as after a closed ad; ShowFull's callback has no argument
    // that tells the two apart.
    StartCompleteFull();
}

// --- Rewarded videos ---

void AdManager::ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback) {
    // A video on screen belongs to its caller until it is over: a second request gets its own
    // answer, false, and the first caller keeps its reward.
    if (rewardedShowing) {
        OnCallShowAds.Invoke(AdName::Reward, location, false);
        Log("A rewarded video is already showing; " + location + " gets no video");
        if (callback) callback(false);
        return;
    }
    OnCompleteMethod = std::move(callback);
    // Stays true until the reward event arrives; OnRewardedHidden reads it to decide whether the
    // answer is false.
    triggerCompleteMethod = true;
    const bool ready = IsRewardedReady();
    OnCallShowAds.Invoke(AdName::Reward, location, ready);
    if (IsCheating) {
        // Answered here, so no later ad event can answer the same caller a second time.
        if (auto answer = std::exchange(OnCompleteMethod, nullptr)) answer(true);
        return;
    }
    if (ready) {
        isAdsLeaveApp = true;
        // Set before the SDK call, so that a display failure reported during the call can clear it
        // again.
        rewardedShowing = true;
        Log("Show vd: " + Configs().Applovin.RewardedID);
        engine::Services::Ads().ShowRewardedAd(Configs().Applovin.RewardedID, location);
        return;
    }
    // Asks for a video for a later request, then answers false within this call. The slot is
    // emptied first, so the callback may itself ask for another video.
    LoadRewardedVideo();
    if (auto answer = std::exchange(OnCompleteMethod, nullptr)) answer(false);
}

void AdManager::ShowRewardedVideo(const std::string& location, RewardGrant grant,
                                  std::function<void(bool)> callback) {
    // The callback runs long after this call returns, so the lambda keeps its own copy of the
    // location. The grant is made before the caller's callback, and only for an earned reward.
    ShowRewardedVideo(location,
                      [location, grant = std::move(grant), callback = std::move(callback)](bool earned) {
                          if (earned) RewardLedger::Grant(grant, location);
                          if (callback) callback(earned);
                      });
}

bool AdManager::IsRewardedReady() const {
    return engine::Services::Ads().IsRewardedAdReady(Configs().Applovin.RewardedID);
}

void AdManager::LoadRewardedVideo() {
    engine::Services::Ads().LoadRewardedAd(Configs().Applovin.RewardedID);
}

void AdManager::StartCompleteRewarded(bool success) {
    // Earned or not, a finished video restarts the interstitial pause, so an interstitial does not
    // follow straight after it.
    lastTimeShowFull = Now();
    StartRoutine(IECompleteRewarded(success));
}

engine::Routine AdManager::IECompleteRewarded(bool success) {
    co_await engine::NextFrame{};
    // Only the first routine to get here answers the caller.
    if (!OnCompleteMethod) co_return;
    // Moved out and cleared before the call, so a new request made from inside the callback is not
    // wiped afterwards.
    auto answer = std::move(OnCompleteMethod);
    OnCompleteMethod = nullptr;
    answer(success);
}

void AdManager::OnRewardedDisplayed(const std::string&, const engine::AdInfo& info) {
    OnVideoShowed.Invoke();
    OnShowAdsSucess.Invoke(AdName::Reward, info.Placement);
    lastTimeShowFull = Now();
}

void AdManager::OnRewardedReceivedReward(const std::string&, const engine::AdReward&, const engine::AdInfo&) {
    // Cleared here so that the hide event that follows does not queue a second answer of false.
    triggerCompleteMethod = false;
    LoadRewardedVideo();
    StartCompleteRewarded(true);
    if (AdSavedSettings::NumRewardShowed() < 3)
        AdSavedSettings::SetNumRewardShowed(AdSavedSettings::NumRewardShowed() + 1);
}

void AdManager::OnRewardedHidden(const std::string&, const engine::AdInfo&) {
    // From here on new requests are accepted again instead of being answered false.
    rewardedShowing = false;
    lastTimeShowFull = Now();
    LoadRewardedVideo();
    if (triggerCompleteMethod) StartCompleteRewarded(false);
}

void AdManager::OnRewardedClicked(const std::string&, const engine::AdInfo& info) {
    OnClickAds.Invoke(AdName::Reward, info.Placement);
    isAdsLeaveApp = true;
    ++numClickReward;
}

void AdManager::OnRewardedLoadFailed(const std::string&, const engine::AdError& error) {
    Log(std::string("Rewarded ad failed to load with error code: ") + engine::AdErrorCodeName(error.Code));
    // With maxRetryCount 3, one failed load is followed by up to three immediate reloads. The
    // count goes back to 0 only when a video loads, so once it is used up, a later failed load
    // gets no retry of its own.
    if (currentRetryRewardedVideo < maxRetryCount) {
        ++currentRetryRewardedVideo;
        LoadRewardedVideo();
    }
}

void AdManager::OnRewardedLoaded(const std::string&, const engine::AdInfo&) {
    currentRetryRewardedVideo = 0;
}

void AdManager::OnRewardedDisplayFailed(const std::string&, const engine::AdError& error,
                                        const engine::AdInfo&) {
    // Without this, every later request would be refused as if a video were still on screen.
    rewardedShowing = false;
    Log(std::string("Rewarded ad failed to display with error code: ") + engine::AdErrorCodeName(error.Code));
    LoadRewardedVideo();
}

// --- Banner ---

void AdManager::SetUpBanner() {
    // Clicks are counted only after this method has subscribed, so at start the count is 0 and
    // this stops only a limit of 0 or less. No banner is created then.
    if (numClickBanner >= RemoteSettings.MaxClickBanner) {
        Log("RequestCan'tRequest");
        return;
    }
    engine::IAdNetwork& sdk = engine::Services::Ads();
    engine::AdUnitEvents& e = sdk.BannerEvents;
    e.OnAdLoadFailedEvent += Guarded(this, &AdManager::OnBannerLoadFailed);
    e.OnAdClickedEvent += Guarded(this, &AdManager::OnBannerClicked);
    e.OnAdRevenuePaidEvent +=
        [self = engine::Ref<AdManager>(this)](const std::string&, const engine::AdInfo& info) {
            if (self) OnApplovinAdsRevenuePaid.Invoke(info);
        };
    const ApplovinConfigs& ids = Configs().Applovin;
    sdk.CreateBanner(ids.BannerID, ids.BannerPosition);
    // Black gives an opaque background; any other BannerColor gives a fully transparent one.
    sdk.SetBannerBackgroundColor(ids.BannerID, ids.BannerColor == BannerColor::Black
                                                   ? engine::Color(0, 0, 0, 1)
                                                   : engine::Color(1, 1, 1, 0));
}

void AdManager::ShowBanner() {
    // These three refusals come before the SDK check, so a refused request is not remembered. A
    // remembered one passes through them again when OnSdkInitialized replays it, with the settings
    // of that moment.
    if (IsCheating) return;
    if (!RemoteSettings.IsShowBanner) {
        Log("Can't Show Banner");
        return;
    }
    if (numClickBanner >= RemoteSettings.MaxClickBanner) {
        Log("Can't Request Banner");
        return;
    }
    if (!isAdsInited) {
        // The banner is made at SDK start; a show asked for earlier would reach no banner.
        bannerShowPending = true;
        return;
    }
    const std::string& id = Configs().Applovin.BannerID;
    Log("ShowBanner: " + id);
    engine::Services::Ads().ShowBanner(id);
}

void AdManager::HideBanner() {
    Log("Hide banner");
    if (isAdsInited) {
        engine::Services::Ads().HideBanner(Configs().Applovin.BannerID);
    } else {
        IsHideBanner = true;
        // The last call before the SDK is ready wins: a show followed by a hide leaves no banner
        // pending.
        bannerShowPending = false;
    }
}

void AdManager::OnBannerLoadFailed(const std::string&, const engine::AdError&) {
    Log("FailLoadBanner");
}

void AdManager::OnBannerClicked(const std::string&, const engine::AdInfo&) {
    isAdsLeaveApp = true;
    ++numClickBanner;
    // With MaxClickBanner 3, the third click hides the banner, and ShowBanner then refuses under
    // the same limit.
    if (numClickBanner >= RemoteSettings.MaxClickBanner) HideBanner();
}

// --- App-open ads ---

float AdManager::FirstAOATimeLimit() const {
    // NaN, infinity, zero and negative values all become 0, so the wait always has a finite end.
    const float limit = RemoteSettings.MaxTimeLoadAOAInStart;
    return std::isfinite(limit) && limit > 0 ? limit : 0.0f;
}

engine::Routine AdManager::IEWaitAOA(float limitSeconds) {
    // Waits in real time, so a stopped game clock does not hold up the loading screen.
    co_await engine::WaitForSecondsRealtime(limitSeconds);
    // A load came first and CheckShowFirstAOA has already decided; the timer then changes nothing.
    if (firstShowAOACalled) co_return;
    Log("Cant show AOA. Time Over!");
    // The first flag lets the loading screen go on; the second keeps an ad that loads late from
    // appearing over the running game.
    isAOAShowed = true;
    firstShowAOACalled = true;
}

void AdManager::SetUpAppOpen() {
    engine::AdUnitEvents& e = engine::Services::Ads().AppOpenEvents;
    // This handler runs on every load, but firstShowAOACalled lets only the first one decide.
    // Later loads just keep an ad ready for the resume rule.
    e.OnAdLoadedEvent += Guarded(this, &AdManager::CheckShowFirstAOA);
    e.OnAdLoadFailedEvent += Guarded(this, &AdManager::OnAOALoadFailed);
    e.OnAdDisplayedEvent += Guarded(this, &AdManager::OnAOADisplayed);
    e.OnAdDisplayFailedEvent += Guarded(this, &AdManager::OnAOADisplayFailed);
    e.OnAdClickedEvent += Guarded(this, &AdManager::OnAOAClicked);
    e.OnAdHiddenEvent += Guarded(this, &AdManager::OnAOAHidden);
    e.OnAdRevenuePaidEvent +=
        [self = engine::Ref<AdManager>(this)](const std::string&, const engine::AdInfo& info) {
            if (self) OnApplovinAdsRevenuePaid.Invoke(info);
        };
    LoadAppOpen();
}

void AdManager::LoadAppOpen() {
    const std::string& id = Configs().Applovin.AppOpenAdsID;
    // Failed loads are retried at once: without a unit that would be a failure every frame.
    if (id.empty()) {
        Log("No AOA id: no app-open ad is loaded");
        return;
    }
    engine::Services::Ads().LoadAppOpenAd(id);
}

bool AdManager::IsAppOpenReady() const {
    return engine::Services::Ads().IsAppOpenAdReady(Configs().Applovin.AppOpenAdsID);
}

void AdManager::CheckShowFirstAOA(const std::string&, const engine::AdInfo&) {
    const float now = engine::Time::time();
    const float limit = FirstAOATimeLimit();
    Log("Check show AOA: Total time Load: " + NumberText(now - timeFirstLoadAOA) +
        ". Max time load: " + NumberText(limit));
    if (firstShowAOACalled) return;
    // Set before the checks below, so whatever they decide, the first-open chance is used up. With
    // the wait begun at 2 s and a limit of 5 s, a load at 6.5 s is in time and one at 7.5 s is
    // skipped.
    firstShowAOACalled = true;
    // Game time: a load that only came in while the game stood still still counts as in time.
    if (now > timeFirstLoadAOA + limit) {
        Log("Skip AOA");
        return;
    }
    // Shows the ad if the skip rule is off or an earlier start has already used its skip.
    if (!RemoteSettings.SkipAOAInFirstTimeLogin || AdSavedSettings::IsSkippedAOA()) {
        ShowAppOpen("first_open");
        return;
    }
    // The very first start shows no app-open ad; later starts do.
    AdSavedSettings::SetIsSkippedAOA(true);
}

void AdManager::ShowAppOpen(const std::string& location, std::function<void()>) {
    Log("Show AOA: " + location);
    if (IsCheating || !RemoteSettings.IsShowAOA) {
        Log(IsCheating ? "AOA not shown: the test switch is on"
                       : "AOA not shown: IsShowAOA is off in the settings");
        isAOAShowed = true;
        return;
    }
    const bool ready = IsAppOpenReady();
    // Sent even when no ad is loaded, so listeners can count missed chances too.
    OnCallShowAds.Invoke(AdName::AOA, location, ready);
    if (!ready) return;
    engine::Services::Ads().ShowAppOpenAd(Configs().Applovin.AppOpenAdsID, location);
    // Coming back from this ad must not count as a return to the game, or the resume rule could
    // answer it with another ad.
    isAdsLeaveApp = true;
}

void AdManager::OnAOADisplayed(const std::string&, const engine::AdInfo& info) {
    OnShowAdsSucess.Invoke(AdName::AOA, info.Placement);
}

void AdManager::OnAOAClicked(const std::string&, const engine::AdInfo& info) {
    OnClickAds.Invoke(AdName::AOA, info.Placement);
}

void AdManager::OnAOAHidden(const std::string&, const engine::AdInfo&) {
    // Loads the next ad at once, so that one can be ready for the next return to the game.
    LoadAppOpen();
    isAOAShowed = true;
    Log("AOA Hidden");
}

void AdManager::OnAOALoadFailed(const std::string&, const engine::AdError& error) {
    Log(std::string("LoadAOAFailed: ") + engine::AdErrorCodeName(error.Code) + " " + error.AdLoadFailureInfo +
        " - " + error.Message);
    LoadAppOpen();
}

void AdManager::OnAOADisplayFailed(const std::string&, const engine::AdError&, const engine::AdInfo&) {
    Log("ShowAOAFailed");
    LoadAppOpen();
}

void AdManager::OnApplicationPause(bool paused) {
    if (!RemoteSettings.IsRefocusShowAds) return;
    const KilnExtension::DateTime now = KilnExtension::DateTime::Now();
    // The last show time comes from AdSavedSettings, not from the manager's own state. The tick
    // difference is turned into seconds to match TimeBetweenRefocusShow.
    const double seconds = static_cast<double>(now.Ticks() - AdSavedSettings::LastTimeRefocusShow().Ticks()) /
                           static_cast<double>(KilnExtension::DateTime::TicksPerSecond);
    // Going to the background ends here, as does a return that comes too soon: with a spacing of
    // 30 s, one after 12 s shows nothing. Only a return that gets past this line reads and clears
    // isAdsLeaveApp.
    if (seconds < RemoteSettings.TimeBetweenRefocusShow || paused) return;
    if (isAdsLeaveApp) {
        // Back from an ad (or an ad click): that was no return from outside the game.
        isAdsLeaveApp = false;
        return;
    }
    ShowAppOpen("app_unpause");
    // Stores the time taken at the top of the method, and does so after the attempt whether or not
    // an ad was ready.
    AdSavedSettings::SetLastTimeRefocusShow(now);
}

void AdManager::Log(std::string_view content) const {
    // Silences only these informational lines; the errors sent through Debug::LogError do not pass
    // through here.
    if (!showLog) return;
    std::string line = "[Ad Manager] ";
    line += content;
    KilnExtension::KilnLogger::Log(line, engine::Color::magenta());
}

void AdManager::Reflect(engine::Reflector& r) {
    // The base class registers its fields first. Below come only the settings; run state such as
    // counters, flags and waiting callbacks is left out.
    KilnExtension::Singleton<AdManager>::Reflect(r);
    r.Field("IsCheating", IsCheating);
    r.Field("showLog", showLog);
    r.Field("AndroidConfigs", AndroidConfigs);
    r.Field("RemoteSettings", RemoteSettings);
    r.Field("maxRetryCount", maxRetryCount);
}

}  // namespace API::Ads

// The single facade between the game and the ad-mediation SDK: starts it, keeps one
// interstitial, one rewarded video, one banner and one app-open ad loaded, paces the ads, reports
// every step through static events and calls the game back when an ad is over.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "api/ads/AdManagerConfig.h"
#include "api/ads/AdsRemoteSetting.h"
#include "api/ads/RewardLedger.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/services/AdTypes.h"
#include "kiln/common/Singleton.h"

namespace API::Ads {

class AdManager : public KilnExtension::Singleton<AdManager> {
public:
    // Test switch: no ad is shown; interstitials are skipped, rewarded videos succeed at once.
    bool IsCheating = false;
    bool showLog = true;  // write the informational lines
    AdManagerConfig AndroidConfigs;
    AdsRemoteSetting RemoteSettings;  // the settings in force
    bool IsHideBanner = false;        // a banner hide was asked for before the SDK was ready

    static inline engine::Event<> OnInterShowed;
    static inline engine::Event<> OnVideoShowed;
    static inline engine::Event<> OnInitilized;
    // (adType, placement, hasAds)
    static inline engine::Event<const std::string&, const std::string&, bool> OnCallShowAds;
    // (adType, placement as the SDK reports it)
    static inline engine::Event<const std::string&, const std::string&> OnShowAdsSucess;
    static inline engine::Event<const std::string&, const std::string&> OnClickAds;
    static inline engine::Event<const engine::AdInfo&> OnApplovinAdsRevenuePaid;

    const AdManagerConfig& Configs() const { return AndroidConfigs; }
    bool SettingComplete() const { return settingComplete; }
    bool IsAdsInited() const { return isAdsInited; }
    // The player left the game for an ad (shown or clicked); consumed by the resume rule.
    bool IsAdsLeaveApp() const { return isAdsLeaveApp; }
    void SetIsAdsLeaveApp(bool value) { isAdsLeaveApp = value; }
    // The first app-open ad is over: closed by the player, refused by the settings or given up
    // by the start time limit. The loading screen waits for it.
    bool IsAOAShowed() const { return isAOAShowed; }

    // An interstitial for `location`; `callback` (may be empty) runs once the ad is over or, when
    // none is shown, in the next frame.
    void ShowFull(const std::string& location, std::function<void()> callback);
    // A rewarded video for `location`; `callback(true)` once the reward was earned, `false` when
    // no video was available or it was closed without reward. A display failure leaves the
    // callback pending until the next request replaces it. While a video is on screen, another
    // request is answered false at once and the first caller keeps its answer.
    void ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback);
    // The same, for a reward that must survive a crash: once the video is earned the grant is
    // recorded and paid through RewardLedger (its kind's payer) before `callback(true)` runs.
    void ShowRewardedVideo(const std::string& location, RewardGrant grant,
                           std::function<void(bool)> callback);

    bool IsInterReady() const;
    bool IsRewardedReady() const;
    bool CanShowFull();
    // Logs the seconds still to wait and says whether TimeBetweenShowFull seconds of real time
    // have passed since the interstitial pause began.
    bool CheckTimeBetweenShowFull();
    void ResetTimeShowFull();
    bool CanRequestVideo() const { return numClickReward < RemoteSettings.MaxClickVideo; }
    bool CanRequestFull() const { return numClickFull < RemoteSettings.MaxClickFull; }

    // Shows the banner made at SDK start, unless cheating, switched off remotely or its clicks are
    // used up. Asked before the SDK is ready, it shows once the banner has been made.
    void ShowBanner();
    // Hides the banner; before the SDK is ready it cancels a pending show and silences the
    // "IsBannerInStart" line (IsHideBanner).
    void HideBanner();
    // Shows the loaded app-open ad for `location` ("first_open", "app_unpause"). With the test
    // switch or IsShowAOA off nothing shows and the first app-open ad counts as over. No caller
    // passes a callback, and none is ever called.
    void ShowAppOpen(const std::string& location, std::function<void()> callback = {});
    bool IsAppOpenReady() const;
    // The start time limit of the first app-open ad in force [s]; a negative limit counts as 0.
    float FirstAOATimeLimit() const;

    // The resume rule: coming back to the foreground shows an app-open ad, paced by
    // TimeBetweenRefocusShow, unless the player had left the game for an ad.
    void OnApplicationPause(bool paused) override;

    void Log(std::string_view content) const;

    // Run state, for the loggers and tests.
    int curRetryFullCount() const { return curRetryFull; }
    int currentRetryRewardedVideoCount() const { return currentRetryRewardedVideo; }
    int numClickFullCount() const { return numClickFull; }
    int numClickRewardCount() const { return numClickReward; }
    float lastTimeShowFullAt() const { return lastTimeShowFull; }
    int numClickBannerCount() const { return numClickBanner; }

    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;

private:
    void OnFirebaseInitComplete();
    void InitAds();
    void OnSdkInitialized();
    void SetUpRewardedVideo();
    void SetUpInterstitial();
    void SetUpBanner();
    void SetUpAppOpen();
    void LoadAppOpen();
    void LoadFull();
    void LoadRewardedVideo();
    void StartCompleteFull();
    void StartCompleteRewarded(bool success);
    static float Now();

    engine::Routine IECompleteFull();
    engine::Routine IECompleteRewarded(bool success);
    engine::Routine IEWaitLoadFull(float delaySeconds);
    engine::Routine IEWaitAOA(float limitSeconds);

    // Interstitial events.
    void OnInterDisplayed(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterLoaded(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterHidden(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterClicked(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterLoadFailed(const std::string& adUnitId, const engine::AdError& error);
    void OnInterDisplayFailed(const std::string& adUnitId, const engine::AdError& error,
                              const engine::AdInfo& info);
    // Rewarded events.
    void OnRewardedDisplayed(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedReceivedReward(const std::string& adUnitId, const engine::AdReward& reward,
                                  const engine::AdInfo& info);
    void OnRewardedHidden(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedClicked(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedLoadFailed(const std::string& adUnitId, const engine::AdError& error);
    void OnRewardedLoaded(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedDisplayFailed(const std::string& adUnitId, const engine::AdError& error,
                                 const engine::AdInfo& info);
    // Banner events.
    void OnBannerLoadFailed(const std::string& adUnitId, const engine::AdError& error);
    void OnBannerClicked(const std::string& adUnitId, const engine::AdInfo& info);
    // App-open events; a load runs CheckShowFirstAOA.
    void CheckShowFirstAOA(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAOADisplayed(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAOAClicked(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAOAHidden(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAOALoadFailed(const std::string& adUnitId, const engine::AdError& error);
    void OnAOADisplayFailed(const std::string& adUnitId, const engine::AdError& error,
                            const engine::AdInfo& info);

    bool settingComplete = false;
    bool isAdsInited = false;
    bool isAdsLeaveApp = false;
    float timeFirstLoadAOA = 0;  // game time the first app-open wait began [s]
    int numClickBanner = 0;      // banner clicks in this run
    int curRetryFull = 0;        // consecutive interstitial load failures
    float lastTimeShowFull = 0;  // real time the interstitial pause began [s]
    int numClickFull = 0;
    std::function<void()> OnFullClosed;
    bool isAOAShowed = false;
    bool firstShowAOACalled = false;  // the first app-open decision has been taken
    int numClickReward = 0;
    bool triggerCompleteMethod = false;  // the pending rewarded caller has had no reward yet
    bool rewardedShowing = false;        // a rewarded video is on screen (shown, not yet hidden)
    int currentRetryRewardedVideo = 0;
    int maxRetryCount = 3;  // immediate rewarded reloads after failures, >= 0
    std::function<void(bool)> OnCompleteMethod;
    bool bannerShowPending = false;  // ShowBanner came before the SDK was ready
};

}  // namespace API::Ads

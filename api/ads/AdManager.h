// The single facade between the game and the ad-mediation SDK: starts it, keeps one
// interstitial and one rewarded video loaded, paces interstitials, reports every step through
// static events and calls the game back when an ad is over.
//
// The banner and the app-open ad use the fields marked "banner / app-open" below; their
// set-up joins the SDK-start sequence where SetUpBanner and SetUpAppOpen are called.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "api/ads/AdManagerConfig.h"
#include "api/ads/AdsRemoteSetting.h"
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
    bool IsHideBanner = false;        // banner / app-open: a hide was asked for before the SDK was ready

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
    bool IsAOAShowed() const { return isAOAShowed; }  // banner / app-open

    // An interstitial for `location`; `callback` (may be empty) runs once the ad is over or, when
    // none is shown, in the next frame.
    void ShowFull(const std::string& location, std::function<void()> callback);
    // A rewarded video for `location`; `callback(true)` once the reward was earned, `false` when
    // no video was available or it was closed without reward. A display failure leaves the
    // callback pending until the next request replaces it.
    void ShowRewardedVideo(const std::string& location, std::function<void(bool)> callback);

    bool IsInterReady() const;
    bool IsRewardedReady() const;
    bool CanShowFull();
    // Logs the seconds still to wait and says whether TimeBetweenShowFull seconds of real time
    // have passed since the interstitial pause began.
    bool CheckTimeBetweenShowFull();
    void ResetTimeShowFull();
    bool CanRequestVideo() const { return numClickReward < RemoteSettings.MaxClickVideo; }
    bool CanRequestFull() const { return numClickFull < RemoteSettings.MaxClickFull; }

    void Log(std::string_view content) const;

    // Run state, for the loggers and tests.
    int curRetryFullCount() const { return curRetryFull; }
    int currentRetryRewardedVideoCount() const { return currentRetryRewardedVideo; }
    int numClickFullCount() const { return numClickFull; }
    int numClickRewardCount() const { return numClickReward; }
    float lastTimeShowFullAt() const { return lastTimeShowFull; }

    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;

private:
    void OnFirebaseInitComplete();
    void InitAds();
    void OnSdkInitialized();
    void SetUpRewardedVideo();
    void SetUpInterstitial();
    void SetUpBanner() {}   // banner / app-open
    void SetUpAppOpen() {}  // banner / app-open
    void LoadFull();
    void LoadRewardedVideo();
    void StartCompleteFull();
    void StartCompleteRewarded(bool success);
    static float Now();

    engine::Routine IECompleteFull();
    engine::Routine IECompleteRewarded(bool success);
    engine::Routine IEWaitLoadFull(float delaySeconds);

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

    bool settingComplete = false;
    bool isAdsInited = false;
    bool isAdsLeaveApp = false;
    float timeFirstLoadAOA = 0;  // banner / app-open: game time the first app-open wait began [s]
    int numClickBanner = 0;      // banner / app-open
    int curRetryFull = 0;        // consecutive interstitial load failures
    float lastTimeShowFull = 0;  // real time the interstitial pause began [s]
    int numClickFull = 0;
    std::function<void()> OnFullClosed;
    bool isAOAShowed = false;         // banner / app-open
    bool firstShowAOACalled = false;  // banner / app-open
    int numClickReward = 0;
    bool triggerCompleteMethod = false;  // the pending rewarded caller has had no reward yet
    int currentRetryRewardedVideo = 0;
    int maxRetryCount = 3;  // immediate rewarded reloads after failures, >= 0
    std::function<void(bool)> OnCompleteMethod;
};

}  // namespace API::Ads

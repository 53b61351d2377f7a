// The ad-mediation SDK the game talks to: initialisation, and the interstitial, rewarded, banner
// and app-open units with their events. The default implementation is AdNetworkSimulator.
//
// Every event reaches the game on the main thread, from the main-thread queue the frame loop
// drains (never from inside the call that caused it). Each event carries the ad unit id first.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/services/AdTypes.h"

namespace engine {

// The events of one ad format. Rewarded units also raise OnAdReceivedRewardEvent; banners raise
// loaded, load failed, clicked and revenue paid.
struct AdUnitEvents {
    Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Event<const std::string&, const AdError&> OnAdLoadFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Event<const std::string&, const AdError&, const AdInfo&> OnAdDisplayFailedEvent;
    Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;

    void Clear();
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // The SDK reads its key from its own configuration; this replaces it (before InitializeSdk).
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Raises OnSdkInitializedEvent once the SDK is ready; units are loaded only after that.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual SdkConfiguration GetSdkConfiguration() const = 0;
    Event<const SdkConfiguration&> OnSdkInitializedEvent;

    AdUnitEvents InterstitialEvents;
    AdUnitEvents RewardedEvents;
    AdUnitEvents BannerEvents;
    AdUnitEvents AppOpenEvents;

    // Full-screen units: one ad loaded per unit; a load while one is loaded or loading does
    // nothing; a shown ad is used up (load the next one after it is hidden).
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void LoadAppOpenAd(const std::string& adUnitId) = 0;
    virtual bool IsAppOpenAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {}) = 0;

    // A banner loads when created, reloads on its own, and is drawn only while shown.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;
    virtual void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // Called once per frame by Services with the loop's real (unscaled) frame time [s]: ads are
    // full-screen and keep running while game time is paused.
    virtual void Tick(double unscaledDeltaSeconds) {}
};

}  // namespace engine

// Draws a full-screen ad while the ad network shows it. The headless default draws nothing: the
// ad "plays" for its length and closes itself. The window build supplies one that shows the ad
// with a countdown and a close button, and reports the player's click or close back to the
// network (AdNetworkSimulator::ClickShowingAd / CloseShowingAd).
#pragma once

#include <string>

#include "engine/services/AdTypes.h"

namespace engine {

struct AdPresentation {
    std::string AdUnitIdentifier;
    AdFormat Format = AdFormat::Interstitial;
    std::string Placement;
    std::string NetworkName;
    double LengthSeconds = 0;     // [s] until the ad closes itself
    double RewardAtSeconds = -1;  // [s] when a rewarded ad grants its reward; < 0 for other formats
};

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    virtual void Begin(const AdPresentation& ad) = 0;
    // While the ad is on screen, after each step of the network's clock.
    virtual void Update(const AdPresentation& ad, double elapsedSeconds) = 0;
    virtual void End(const AdPresentation& ad) = 0;
};

class HeadlessAdPresenter : public IAdPresenter {
public:
    void Begin(const AdPresentation&) override {}
    void Update(const AdPresentation&, double) override {}
    void End(const AdPresentation&) override {}
};

}  // namespace engine

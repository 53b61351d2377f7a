// Ad-revenue attribution: starts the attribution client once the ads are ready and reports the
// revenue of every ad impression to it.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/services/AdTypes.h"

namespace API {

class AdjustLogger : public engine::Behaviour {
public:
    // The attribution app token. A secret: it is not part of the component's authored fields
    // (templates are plain text); empty means the attribution client's own setting ("AppToken"
    // in Settings/Attribution.json, or SKYHOP_ATTRIBUTION_APP_TOKEN). Never logged.
    std::string AdjustAppToken;

    static constexpr const char* RevenueSource = "applovin_max_sdk";
    static constexpr const char* RevenueCurrency = "USD";

    // Subscribes to the ad manager's events; when the ads were ready before this component
    // started, the attribution client starts at once.
    void Start() override;

    // The ads are ready: the attribution client starts (once per run) in the production
    // environment.
    void OnAdInitialized();
    void OnApplovinAdsRevenuePaid(const engine::AdInfo& info);

    // Whether this run has started the attribution client (for tests).
    static bool StartedThisRun();
};

void RegisterMmpTypes();

}  // namespace API

/*
 * Passes the ad manager's events on to the attribution client: the ads becoming ready starts the
 * client, and a paid impression becomes one ad-revenue record. The started flag belongs to the
 * process, not to a component, so a second AdjustLogger finds the client running and does not
 * start it again.
 */
#include "api/mmp/AdjustLogger.h"

#include "api/ads/AdManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameOrder.h"
#include "engine/core/Loop.h"
#include "engine/core/Ref.h"
#include "engine/services/IAttributionClient.h"
#include "engine/services/Services.h"

namespace API {

namespace {

// The initialiser runs on the first call only, so the reset hook is added once however often the
// flag is read.
bool& Started() {
    static bool started = [] {
        // One start per run of the world: a loop reset (tests) starts over.
        engine::Loop::AddHook(engine::FrameOrder::ResetModules, [] { Started() = false; });
        return false;
    }();
    return started;
}

}  // namespace

bool AdjustLogger::StartedThisRun() {
    return Started();
}

void AdjustLogger::Start() {
    using Ads::AdManager;
    // The ad manager's events are not tied to this component's life, so the handlers hold a Ref
    // and test it before each call.
    engine::Ref<AdjustLogger> self(this);
    AdManager::OnInitilized += [self] {
        if (self) self->OnAdInitialized();
    };
    AdManager::OnApplovinAdsRevenuePaid += [self](const engine::AdInfo& info) {
        if (self) self->OnApplovinAdsRevenuePaid(info);
    };
    // The ready event may have been raised before the subscription above; the flag in
    // OnAdInitialized absorbs a second call.
    if (AdManager* ads = AdManager::Ins(); ads && ads->IsAdsInited()) OnAdInitialized();
}

void AdjustLogger::OnAdInitialized() {
    if (Started()) return;
    Started() = true;
    engine::Debug::Log("Initialize Adjust ");
    engine::Services::Attribution().Start(
        engine::AttributionConfig(AdjustAppToken, engine::AttributionEnvironment::Production));
}

void AdjustLogger::OnApplovinAdsRevenuePaid(const engine::AdInfo& info) {
    engine::AdRevenue revenue(RevenueSource);
    revenue.SetRevenue(info.Revenue, RevenueCurrency);
    revenue.AdRevenueNetwork = info.NetworkName;
    revenue.AdRevenueUnit = info.AdUnitIdentifier;
    revenue.AdRevenuePlacement = info.Placement;
    engine::Services::Attribution().TrackAdRevenue(revenue);
}

void RegisterMmpTypes() {
    engine::TypeRegistry::Register<AdjustLogger>("AdjustLogger");
}

}  // namespace API

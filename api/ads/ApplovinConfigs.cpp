/*
 * Lists the authored ad units and banner look for the reflector, and fetches the SDK key
 * separately from the service settings.
 */
#include "api/ads/ApplovinConfigs.h"

#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"

namespace API::Ads {

void ApplovinConfigs::Reflect(engine::Reflector& r) {
    r.Field("AppOpenAdsID", AppOpenAdsID);
    r.Field("InterID", InterID);
    r.Field("BannerID", BannerID);
    r.Field("RewardedID", RewardedID);
    r.Field("BannerPosition", BannerPosition);
    r.Field("BannerColor", BannerColor);
}

// Static, so it has no record to fill: the key is only returned, and SdkKey is left as it is.
std::string ApplovinConfigs::LoadSdkKey() {
    return engine::ServiceSettings::Load(engine::Services::settingsFolder(), "Ads")
        .GetString("SdkKey", "", "SKYHOP_ADS_SDK_KEY");
}

}  // namespace API::Ads

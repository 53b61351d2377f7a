/*
 * Converts the ad settings record to and from JSON through JsonUtility, with Reflect as the one
 * list of its field names.
 */
#include "api/ads/AdsRemoteSetting.h"

#include "engine/assets/JsonUtility.h"

namespace API::Ads {

// These strings are the JSON keys, in texts already saved as well as in remote ones: after a
// rename here an old text no longer matches and the field keeps its default.
void AdsRemoteSetting::Reflect(engine::Reflector& r) {
    r.Field("IsShowBanner", IsShowBanner);
    r.Field("IsBannerInStart", IsBannerInStart);
    r.Field("MaxClickBanner", MaxClickBanner);
    r.Field("TimeBetweenShowFull", TimeBetweenShowFull);
    r.Field("MaxClickFull", MaxClickFull);
    r.Field("MaxClickVideo", MaxClickVideo);
    r.Field("IsShowAOA", IsShowAOA);
    r.Field("MaxTimeLoadAOAInStart", MaxTimeLoadAOAInStart);
    r.Field("TimeBetweenRefocusShow", TimeBetweenRefocusShow);
    r.Field("IsRefocusShowAds", IsRefocusShowAds);
    r.Field("SkipAOAInFirstTimeLogin", SkipAOAInFirstTimeLogin);
}

engine::Result<AdsRemoteSetting> AdsRemoteSetting::Parse(const std::string& text, std::string_view source) {
    return engine::JsonUtility::FromJson<AdsRemoteSetting>(text, source);
}

std::string AdsRemoteSetting::ToJson() const {
    return engine::JsonUtility::ToJson(*this);
}

}  // namespace API::Ads

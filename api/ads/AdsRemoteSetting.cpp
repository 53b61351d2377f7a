#include "api/ads/AdsRemoteSetting.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonUtility.h"

namespace API::Ads {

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

bool AdsRemoteSetting::Parse(const std::string& text, AdsRemoteSetting& out, std::string* error) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = doc.is_discarded() ? "not JSON" : "not a JSON object";
        return false;
    }
    AdsRemoteSetting record;
    std::string fieldError;
    if (!engine::JsonUtility::FromJsonOverwrite(text, record, &fieldError)) {
        if (error) *error = fieldError;
    } else if (error) {
        error->clear();
    }
    out = record;
    return true;
}

std::string AdsRemoteSetting::ToJson() const {
    return engine::JsonUtility::ToJson(*this);
}

}  // namespace API::Ads

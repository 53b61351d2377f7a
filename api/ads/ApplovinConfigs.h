// The ad SDK's units and banner look, authored on the ad manager, and its key, read from the
// settings (content/Settings/Ads.json "SdkKey", or SKYHOP_ADS_SDK_KEY).
#pragma once

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/services/AdTypes.h"

namespace API::Ads {

enum class BannerColor { Black = 0, NoColor = 1 };

struct ApplovinConfigs {
    // The SDK reads its key from its own configuration; the game keeps it only to know it is
    // set. A secret: never written to the scene, never logged in clear.
    std::string SdkKey;
    std::string AppOpenAdsID;
    std::string InterID;
    std::string BannerID;
    std::string RewardedID;
    engine::BannerPosition BannerPosition = engine::BannerPosition::BottomCenter;
    Ads::BannerColor BannerColor = Ads::BannerColor::NoColor;

    // Every field but SdkKey.
    void Reflect(engine::Reflector& r);

    // The SDK key setting of the settings folder in use (empty when not set).
    static std::string LoadSdkKey();
};

}  // namespace API::Ads

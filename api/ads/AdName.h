// The ad types as the ad events and analytics name them.
#pragma once

namespace API::Ads {

struct AdName {
    static constexpr const char* Inter = "interstitial";
    static constexpr const char* Reward = "rewarded";
    static constexpr const char* AOA = "aoa";
};

}  // namespace API::Ads

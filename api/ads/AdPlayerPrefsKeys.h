// Preference keys of the ad manager's saved values.
#pragma once

namespace API::Ads {

struct AdPlayerPrefsKeys {
    static constexpr const char* SETTINGS = "Settings";
    static constexpr const char* IS_SKIPPED_AOA = "IsSkippedAOA";
    static constexpr const char* NUM_INTER_SHOWED = "NumInterShowed";
    static constexpr const char* NUM_REWARD_SHOWED = "NumRewardShowed";
    static constexpr const char* LAST_TIME_REFOCUS_SHOW = "LastTimeRefocusShow";
};

}  // namespace API::Ads

// The analytics events the game sends and their parameter names (wire values, after name
// normalisation). Ad events are built from an ad type: "show_" + type + "_ads" and so on.
#pragma once

namespace API::LogEvent {

struct FirebaseEvents {
    static constexpr const char* PlayerLogin = "player_login";                       // day_login
    static constexpr const char* EngagementEachSession = "engagement_each_session";  // minute
    static constexpr const char* AdImpression = "ad_impression";  // ad_platform ... ad_format
    static constexpr const char* ImpdauInterPassed = "impdau_inter_passed";
    static constexpr const char* ImpdauRewardPassed = "impdau_reward_passed";
    static constexpr const char* Own = "own";                 // id
    static constexpr const char* EnterLand = "enter_land";    // land_id
    static constexpr const char* DeadFall = "dead_fall";      // land_id
    static constexpr const char* UseBooster = "use_booster";  // booster_id, land_id, location
    static constexpr const char* GoBack = "go_back";          // land_id
    static constexpr const char* UnlockLand = "unlock_land";  // land_id
    static constexpr const char* ClickSettingButton = "click_setting_button";
    static constexpr const char* ClickShopButton = "click_shop_button";
    static constexpr const char* ClickMapButton = "click_map_button";
    static constexpr const char* ShowMap = "show_map";
    static constexpr const char* Teleport = "teleport";  // land_id
};

struct FirebaseParams {
    static constexpr const char* DayLogin = "day_login";
    static constexpr const char* Minute = "minute";
    static constexpr const char* AdPlatform = "ad_platform";
    static constexpr const char* AdSource = "ad_source";
    static constexpr const char* AdUnitName = "ad_unit_name";
    static constexpr const char* Currency = "currency";
    static constexpr const char* Value = "value";
    static constexpr const char* Placement = "placement";
    static constexpr const char* CountryCode = "country_code";
    static constexpr const char* AdFormat = "ad_format";
    static constexpr const char* HasAds = "has_ads";
    static constexpr const char* Id = "id";
    static constexpr const char* LandId = "land_id";
    static constexpr const char* BoosterId = "booster_id";
    static constexpr const char* Location = "location";  // "popup" or "button"
};

}  // namespace API::LogEvent

// The game's own preference keys (the toolkit's are in kiln/datas/PlayerPrefsKeys.h).
#pragma once

struct PlayerPrefKeys {
    static constexpr const char* SENSITIVE_SETTING = "sensitive_setting";  // float, default 0.5
    static constexpr const char* FOV_SETTING = "fov_setting";              // float, default 0.5
    // string, default the ID of the first land of the first world
    static constexpr const char* STANDING_LAND_ID = "standing_land_id";
    static constexpr const char* SHOW_CHECK_POINT_COUNT = "show_check_point_count";  // int, default 0
};

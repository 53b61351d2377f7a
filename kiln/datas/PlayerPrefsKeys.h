// Names of the toolkit's own preference keys (the game's keys are in its own PlayerPrefKeys).
#pragma once

namespace KilnExtension {

struct PlayerPrefsKeys {
    static constexpr const char* CAN_VIBRATE = "can_vibrate";
    static constexpr const char* IS_AUDIO_ON = "is_audio_on_";    // + audio group name
    static constexpr const char* AUDIO_VOLUMN = "audio_volumn_";  // + audio group name
    static constexpr const char* IS_RATED_APP = "is_rated_app";
    static constexpr const char* LAST_TIME_LOGIN = "last_time_login";
    static constexpr const char* DAY_LOGIN = "day_login";
    static constexpr const char* RATE_COUNT = "rate_count";
};

}  // namespace KilnExtension

/*
 * Gives the toolkit's player settings and counters typed access to the preferences, each under its
 * own key. Flags and the login date go through PlayerPrefsExtension, which handles their encoding,
 * while the plain counters use the integer store directly. Only the vibration setter notifies
 * listeners; the other setters just write.
 */
#include "kiln/datas/PlayerDatas.h"

#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/PlayerPrefsExtension.h"
#include "kiln/datas/PlayerPrefsKeys.h"

namespace KilnExtension {

bool PlayerDatas::CanVibrate() {
    return PlayerPrefsExtension::GetBool(PlayerPrefsKeys::CAN_VIBRATE, true);
}

void PlayerDatas::SetCanVibrate(bool value) {
    PlayerPrefsExtension::SetBool(PlayerPrefsKeys::CAN_VIBRATE, value);
    // Raised after the write, so a listener that calls CanVibrate itself sees the same value as
    // the argument.
    OnChangeVibrateSettingCallback.Invoke(CanVibrate());
}

bool PlayerDatas::IsRatedApp() {
    return PlayerPrefsExtension::GetBool(PlayerPrefsKeys::IS_RATED_APP, false);
}

void PlayerDatas::SetIsRatedApp(bool value) {
    PlayerPrefsExtension::SetBool(PlayerPrefsKeys::IS_RATED_APP, value);
}

int PlayerDatas::RateCount() {
    return engine::PlayerPrefs::GetInt(PlayerPrefsKeys::RATE_COUNT, 0);
}

void PlayerDatas::SetRateCount(int value) {
    engine::PlayerPrefs::SetInt(PlayerPrefsKeys::RATE_COUNT, value);
}

DateTime PlayerDatas::LastTimeLogin() {
    // A player with no saved login gets the minimum date, as does one whose saved date is damaged.
    return PlayerPrefsExtension::GetDateTime(PlayerPrefsKeys::LAST_TIME_LOGIN, DateTime::MinValue());
}

void PlayerDatas::SetLastTimeLogin(const DateTime& value) {
    PlayerPrefsExtension::SetDateTime(PlayerPrefsKeys::LAST_TIME_LOGIN, value);
}

int PlayerDatas::DayLogin() {
    return engine::PlayerPrefs::GetInt(PlayerPrefsKeys::DAY_LOGIN, 0);
}

void PlayerDatas::SetDayLogin(int value) {
    engine::PlayerPrefs::SetInt(PlayerPrefsKeys::DAY_LOGIN, value);
}

}  // namespace KilnExtension

/*
 * Each getter reads the preferences store and each setter writes to it, under a key from
 * AdPlayerPrefsKeys, with no copy kept in memory. The settings record travels as one JSON string:
 * SetSettings writes it and SavedSettings parses it back, while the flag, the counters and the
 * time are values of their own. No setter calls PlayerPrefs::Save.
 */
#include "api/ads/AdSavedSettings.h"

#include "api/ads/AdPlayerPrefsKeys.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/PlayerPrefsExtension.h"

namespace API::Ads {

using engine::PlayerPrefs;
using KilnExtension::PlayerPrefsExtension;

std::string AdSavedSettings::Settings() {
    return PlayerPrefs::GetString(AdPlayerPrefsKeys::SETTINGS, "");
}

void AdSavedSettings::SetSettings(const AdsRemoteSetting& settings) {
    PlayerPrefs::SetString(AdPlayerPrefsKeys::SETTINGS, settings.ToJson());
}

// Goes through Settings(), where a missing key and a stored empty string both give empty text, so
// neither reaches the parser nor logs an error.
std::optional<AdsRemoteSetting> AdSavedSettings::SavedSettings() {
    const std::string text = Settings();
    if (text.empty()) return std::nullopt;
    engine::Result<AdsRemoteSetting> record = AdsRemoteSetting::Parse(text, "");
    if (!record) {
        engine::Debug::LogError(std::string("[Ad Manager] The saved \"") + AdPlayerPrefsKeys::SETTINGS +
                                "\" are damaged (" + record.error() + "); they are not used");
        return std::nullopt;
    }
    return record.take();
}

bool AdSavedSettings::IsSkippedAOA() {
    return PlayerPrefsExtension::GetBool(AdPlayerPrefsKeys::IS_SKIPPED_AOA, false);
}

void AdSavedSettings::SetIsSkippedAOA(bool value) {
    PlayerPrefsExtension::SetBool(AdPlayerPrefsKeys::IS_SKIPPED_AOA, value);
}

int AdSavedSettings::NumInterShowed() {
    return PlayerPrefs::GetInt(AdPlayerPrefsKeys::NUM_INTER_SHOWED, 0);
}

void AdSavedSettings::SetNumInterShowed(int value) {
    PlayerPrefs::SetInt(AdPlayerPrefsKeys::NUM_INTER_SHOWED, value);
}

int AdSavedSettings::NumRewardShowed() {
    return PlayerPrefs::GetInt(AdPlayerPrefsKeys::NUM_REWARD_SHOWED, 0);
}

void AdSavedSettings::SetNumRewardShowed(int value) {
    PlayerPrefs::SetInt(AdPlayerPrefsKeys::NUM_REWARD_SHOWED, value);
}

// The default is worked out at each call, so until a time is saved the result moves with the clock
// and stays one day in the past.
KilnExtension::DateTime AdSavedSettings::LastTimeRefocusShow() {
    return PlayerPrefsExtension::GetDateTime(AdPlayerPrefsKeys::LAST_TIME_REFOCUS_SHOW,
                                             KilnExtension::DateTime::Now().AddDays(-1));
}

void AdSavedSettings::SetLastTimeRefocusShow(const KilnExtension::DateTime& value) {
    PlayerPrefsExtension::SetDateTime(AdPlayerPrefsKeys::LAST_TIME_REFOCUS_SHOW, value);
}

}  // namespace API::Ads

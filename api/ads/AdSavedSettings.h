// The ad manager's saved values, read from and written to the preferences store at each access.
#pragma once

#include <optional>
#include <string>

#include "api/ads/AdsRemoteSetting.h"
#include "kiln/datas/DateTime.h"

namespace API::Ads {

class AdSavedSettings {
public:
    // The last ad settings received from the server, as JSON; empty when none was saved.
    static std::string Settings();
    static void SetSettings(const AdsRemoteSetting& settings);
    // The saved record, or nothing when none is saved or the saved text is damaged (one error
    // line).
    static std::optional<AdsRemoteSetting> SavedSettings();

    static bool IsSkippedAOA();  // default false
    static void SetIsSkippedAOA(bool value);
    static int NumInterShowed();  // interstitials closed, counted up to 3
    static void SetNumInterShowed(int value);
    static int NumRewardShowed();  // rewards earned, counted up to 3
    static void SetNumRewardShowed(int value);
    static KilnExtension::DateTime LastTimeRefocusShow();  // default: now minus one day
    static void SetLastTimeRefocusShow(const KilnExtension::DateTime& value);
};

}  // namespace API::Ads

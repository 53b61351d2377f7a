// The ad pacing and caps the publisher tunes remotely, kept as JSON under one remote key and
// saved as "Settings". Fields missing from a JSON text keep the defaults below.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/Reflector.h"
#include "engine/core/Result.h"

namespace API::Ads {

struct AdsRemoteSetting {
    bool IsShowBanner = true;              // banners may be shown
    bool IsBannerInStart = true;           // only logs "IsBannerInStart" at SDK start
    int MaxClickBanner = 3;                // banner clicks per run before it is hidden for good, >= 0
    int TimeBetweenShowFull = 20;          // minimum real time between interstitials [s], >= 0
    int MaxClickFull = 3;                  // interstitial clicks per run allowed at set-up, >= 0
    int MaxClickVideo = 3;                 // rewarded clicks per run allowed at set-up, >= 0
    bool IsShowAOA = true;                 // app-open ads may be shown
    float MaxTimeLoadAOAInStart = 10;      // how long the first app-open ad may take to load [s], >= 0
    int TimeBetweenRefocusShow = 5;        // minimum time between resume ads [s], >= 0
    bool IsRefocusShowAds = true;          // show an app-open ad when the game comes back
    bool SkipAOAInFirstTimeLogin = false;  // no first-open ad on the very first start

    void Reflect(engine::Reflector& r);

    // Reads a settings text: a record with the defaults above, overwritten by the fields the
    // text holds. Fails when the text is not a JSON object (within the parse limits), with
    // `source` starting the line. A field of the wrong type keeps its default and is a warning;
    // the other fields are still read.
    static engine::Result<AdsRemoteSetting> Parse(const std::string& text, std::string_view source);
    std::string ToJson() const;
};

}  // namespace API::Ads

// The records an ad network hands the game with its events: ad info, errors, rewards, the SDK
// configuration, formats and banner positions.
#pragma once

#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

// The format label an ad's info carries: "BANNER", "INTER", "REWARDED", "APPOPEN".
const char* AdFormatLabel(AdFormat format);

enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

enum class AdErrorCode {
    Unspecified,
    NoFill,                      // the network had no ad to serve
    NetworkError,                // the request did not reach the network
    NetworkTimeout,              // the network took too long to answer
    NoNetwork,                   // the device is offline
    SdkNotInitialized,           // a load or show before the SDK reported its initialisation
    InvalidAdUnitId,             // empty or unknown unit id
    AdDisplayFailed,             // the ad could not be shown
    FullscreenAdAlreadyShowing,  // another full-screen ad is on screen
    FullscreenAdNotReady,        // show asked for an ad that is not loaded
};

// "NoFill", "NetworkError", ... (the enumerator's name).
const char* AdErrorCodeName(AdErrorCode code);

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;     // AdFormatLabel of the unit's format
    std::string NetworkName;  // the network that served the ad
    std::string NetworkPlacement;
    std::string Placement;  // as given to Show (banners: SetBannerPlacement); may be empty
    std::string CreativeIdentifier;
    double Revenue = 0;  // [US dollars] of this impression; 0 until it is paid
    std::string RevenuePrecision = "estimated";
};

struct AdError {
    AdErrorCode Code = AdErrorCode::Unspecified;
    std::string Message;
    std::string AdLoadFailureInfo;  // the waterfall's story of a failed load
    int MediatedNetworkErrorCode = 0;
    std::string MediatedNetworkErrorMessage;
};

struct AdReward {
    std::string Label = "coins";
    int Amount = 1;
};

struct SdkConfiguration {
    bool IsSuccessfullyInitialized = false;
    std::string CountryCode;  // the player's country, two letters ("US")
};

}  // namespace engine

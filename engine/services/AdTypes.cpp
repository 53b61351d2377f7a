/*
 * Turns ad formats and error codes into fixed text and clears a format's set of events in one
 * call. The two lookups return string literals, so callers may keep the pointers and must not free
 * them.
 */
#include "engine/services/AdTypes.h"

#include "engine/services/IAdNetwork.h"

namespace engine {

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::AppOpen:
            return "APPOPEN";
    }
    // Reached just for a value outside the enumeration. With no default case, compilers that check
    // switches can warn when a new format is left out.
    return "UNKNOWN";
}

const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::Unspecified:
            return "Unspecified";
        case AdErrorCode::NoFill:
            return "NoFill";
        case AdErrorCode::NetworkError:
            return "NetworkError";
        case AdErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case AdErrorCode::NoNetwork:
            return "NoNetwork";
        case AdErrorCode::SdkNotInitialized:
            return "SdkNotInitialized";
        case AdErrorCode::InvalidAdUnitId:
            return "InvalidAdUnitId";
        case AdErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case AdErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case AdErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
    }
    return "Unknown";
}

// Clears the struct's events one by one, so an event added to AdUnitEvents needs its own line here
// or Clear will pass it by.
void AdUnitEvents::Clear() {
    OnAdLoadedEvent.Clear();
    OnAdLoadFailedEvent.Clear();
    OnAdDisplayedEvent.Clear();
    OnAdDisplayFailedEvent.Clear();
    OnAdClickedEvent.Clear();
    OnAdHiddenEvent.Clear();
    OnAdReceivedRewardEvent.Clear();
    OnAdRevenuePaidEvent.Clear();
}

}  // namespace engine

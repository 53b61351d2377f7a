// Registration of every publishing-service component with the engine's type registry, so scene
// templates can name RemoteConfigManager, ApiRemoteData, AdManager, FirebaseLogger and LoadingGUI.
#pragma once

#include "api/ads/RegisterAdsTypes.h"
#include "api/gui/RegisterApiGuiTypes.h"
#include "api/logevent/RegisterLogEventTypes.h"
#include "api/remoteconfig/RegisterRemoteConfigTypes.h"

namespace API {

// Safe to call more than once. Link the `api` target.
inline void RegisterApiTypes() {
    RemoteConfig::RegisterRemoteConfigTypes();
    Ads::RegisterAdsTypes();
    LogEvent::RegisterLogEventTypes();
    RegisterApiGuiTypes();
}

}  // namespace API

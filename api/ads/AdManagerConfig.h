// The ad manager's configuration for one platform: the remote key of the ad settings and the
// SDK's units.
#pragma once

#include <string>

#include "api/ads/ApplovinConfigs.h"
#include "engine/assets/Reflector.h"

namespace API::Ads {

struct AdManagerConfig {
    std::string RemoteConfigKey = "test_android";  // the remote key whose value is the ad settings JSON
    ApplovinConfigs Applovin;

    void Reflect(engine::Reflector& r) {
        r.Field("RemoteConfigKey", RemoteConfigKey);
        r.Field("Applovin", Applovin);
    }
};

}  // namespace API::Ads

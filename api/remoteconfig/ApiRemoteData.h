// The publishing layer's own remotely tuned switches: whether to ask for a rating, and the
// notification settings text.
#pragma once

#include <string>

#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/Ref.h"
#include "kiln/common/Singleton.h"

namespace API::RemoteConfig {

class ApiRemoteData : public KilnExtension::Singleton<ApiRemoteData> {
public:
    engine::Ref<RemoteConfigManager> remoteManager;  // set in the scene
    bool UseRate = false;                            // remote key "use_rate"
    std::string NotifySettings;                      // remote key "notifycation_settings"

    void Reflect(engine::Reflector& r) override;

protected:
    // Binds itself to remoteManager; without one it logs an error and keeps its values.
    void SetUp() override;
};

}  // namespace API::RemoteConfig

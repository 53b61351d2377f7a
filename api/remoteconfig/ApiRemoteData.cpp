/*
 * Hands this object to the manager during set-up, so its two fields take saved values at once and
 * fetched values later.
 */
#include "api/remoteconfig/ApiRemoteData.h"

#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/core/Debug.h"

namespace API::RemoteConfig {

void ApiRemoteData::SetUp() {
    if (RemoteConfigManager* manager = remoteManager.get()) {
        manager->Bind(this);
        return;
    }
    engine::Debug::LogError(
        "[RemoteConfigs] ApiRemoteData has no remoteManager; UseRate and NotifySettings "
        "keep their scene values");
}

void ApiRemoteData::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<ApiRemoteData>::Reflect(r);
    r.Field("remoteManager", remoteManager);
    // The key also forms the names of the saved copies, so renaming it leaves the old copies
    // unread.
    RemoteValue("use_rate").Field(r, "UseRate", UseRate);
    RemoteValue("notifycation_settings").Field(r, "NotifySettings", NotifySettings);
}

}  // namespace API::RemoteConfig

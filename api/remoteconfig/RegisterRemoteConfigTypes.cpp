/*
 * Registers the remote-configuration manager and the data component that binds to it, under the
 * names the type registry will know.
 */
#include "api/remoteconfig/RegisterRemoteConfigTypes.h"

#include "api/remoteconfig/ApiRemoteData.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/TypeRegistry.h"

namespace API::RemoteConfig {

void RegisterRemoteConfigTypes() {
    engine::TypeRegistry::Register<RemoteConfigManager>("RemoteConfigManager");
    engine::TypeRegistry::Register<ApiRemoteData>("ApiRemoteData");
}

}  // namespace API::RemoteConfig

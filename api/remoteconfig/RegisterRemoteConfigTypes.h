// Registration of the remote-configuration components with the engine's type registry.
#pragma once

namespace API::RemoteConfig {

// Registers "RemoteConfigManager" and "ApiRemoteData". Safe to call more than once.
void RegisterRemoteConfigTypes();

}  // namespace API::RemoteConfig

/*
 * Declares three values under remote keys and hands the object to the remote configuration during
 * SetUp, which can then overwrite them.
 */
#include "game/manager/AppRemoteDatas.h"

#include "api/remoteconfig/RemoteConfigManager.h"
#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/assets/Reflector.h"

void AppRemoteDatas::SetUp() {
    // Without a RemoteConfigManager in the open scene the values keep what was authored.
    if (auto* remote = engine::Object::FindObjectOfType<API::RemoteConfig::RemoteConfigManager>())
        remote->Bind(this);
}

void AppRemoteDatas::Reflect(engine::Reflector& r) {
    using API::RemoteConfig::RemoteValue;
    KilnExtension::Singleton<AppRemoteDatas>::Reflect(r);
    // The first string is the remote key and the second the reflected field name; they are
    // independent, so renaming one does not rename the other.
    RemoteValue("level_to_rate").Field(r, "LevelToRate", LevelToRate);
    RemoteValue("time_delay_show_fly_vehicle").Field(r, "TimeDelayShowFlyVehicle", TimeDelayShowFlyVehicle);
    RemoteValue("time_delay_show_fly_vehicle_increase")
        .Field(r, "TimeDelayShowFlyVehicleIncrease", TimeDelayShowFlyVehicleIncrease);
}

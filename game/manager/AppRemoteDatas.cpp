#include "game/manager/AppRemoteDatas.h"

#include "engine/assets/Reflector.h"

void AppRemoteDatas::SetUp() {
    // The remote configuration joins here: a RemoteConfigManager found in the open scene binds
    // this object (RemoteConfigManager.Bind(this)), overwriting the three values with the ones
    // saved from the last fetch. Without one the values keep what was authored.
}

void AppRemoteDatas::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<AppRemoteDatas>::Reflect(r);
    r.Field("LevelToRate", LevelToRate);
    r.Field("TimeDelayShowFlyVehicle", TimeDelayShowFlyVehicle);
    r.Field("TimeDelayShowFlyVehicleIncrease", TimeDelayShowFlyVehicleIncrease);
}

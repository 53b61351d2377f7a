// Three game values tunable from the remote configuration; the initial values hold until (and
// unless) a remote configuration overwrites them.
#pragma once

#include "kiln/common/Singleton.h"

class AppRemoteDatas : public KilnExtension::Singleton<AppRemoteDatas> {
public:
    // Remote key "level_to_rate": the checkpoint screen asks for a rating once its open count
    // has reached this.
    int LevelToRate = 0;
    // Remote key "time_delay_show_fly_vehicle": delay of the fall-help timer between jetpack
    // offers [s].
    int TimeDelayShowFlyVehicle = 15;
    // Remote key "time_delay_show_fly_vehicle_increase": added to that delay per offer already
    // shown [s].
    int TimeDelayShowFlyVehicleIncrease = 30;

    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;
};

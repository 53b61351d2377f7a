// The booster that puts a vehicle (the jetpack) on the character while it runs.
#pragma once

#include "engine/assets/AssetRef.h"
#include "game/data/BoosterData.h"
#include "game/data/VehicleData.h"

class VehicleBooster : public BoosterData {
public:
    engine::AssetRef<VehicleData> vehicle;

    void Boost(PlayerController* player) override;        // the graphic's SetVehicle(vehicle)
    void RemoveBoost(PlayerController* player) override;  // the graphic's RemoveVehicle()

    void Reflect(engine::Reflector& r) override;
};

// How boosters act on the player's character. The records sit below the player module, so the
// player module installs these when it registers its types; until then a booster changes
// nothing and says so in one error line.
#pragma once

#include <functional>

class PlayerController;
class VehicleData;

struct BoosterEffects {
    // Sets the player's IsDoubleJumpOn.
    static inline std::function<void(PlayerController& player, bool on)> SetDoubleJump;
    // PlayerGraphic.SetVehicle / RemoveVehicle on the player's graphic.
    static inline std::function<void(PlayerController& player, VehicleData* vehicle)> SetVehicle;
    static inline std::function<void(PlayerController& player)> RemoveVehicle;
};

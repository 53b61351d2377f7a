/*
 * Implements the boosters as thin forwards to the callbacks in BoosterEffects, so these records do
 * not touch the character themselves. Boost and RemoveBoost test the player, then the callback
 * they need, and only then call it; the callbacks must be installed before a booster can take
 * effect.
 */
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "game/data/BoosterData.h"
#include "game/data/BoosterEffects.h"
#include "game/data/DoubleJumpBooster.h"
#include "game/data/VehicleBooster.h"

namespace {

// False (with one error line) while the player module has not installed the effect.
template <class F>
bool Installed(const F& effect, const BoosterData& booster) {
    // Calling an empty std::function throws std::bad_function_call, so the boosters ask here
    // before each call.
    if (effect) return true;
    engine::Debug::LogError("[BoosterData] \"" + booster.ID + "\": no player module installed the effect");
    return false;
}

}  // namespace

void BoosterData::Reflect(engine::Reflector& r) {
    BaseData::Reflect(r);
    r.Field("TimeUse", TimeUse);
    r.Field("Usage", Usage);
}

void DoubleJumpBooster::Boost(PlayerController* player) {
    // The null test comes first: a missing player adds no error line even when no effect is
    // installed.
    if (player != nullptr && Installed(BoosterEffects::SetDoubleJump, *this)) {
        BoosterEffects::SetDoubleJump(*player, true);
    }
}

void DoubleJumpBooster::RemoveBoost(PlayerController* player) {
    if (player != nullptr && Installed(BoosterEffects::SetDoubleJump, *this)) {
        BoosterEffects::SetDoubleJump(*player, false);
    }
}

void VehicleBooster::Boost(PlayerController* player) {
    if (player != nullptr && Installed(BoosterEffects::SetVehicle, *this)) {
        BoosterEffects::SetVehicle(*player, vehicle.get());
    }
}

void VehicleBooster::RemoveBoost(PlayerController* player) {
    // RemoveVehicle is tested on its own, since it is a separate callback from SetVehicle.
    if (player != nullptr && Installed(BoosterEffects::RemoveVehicle, *this)) {
        BoosterEffects::RemoveVehicle(*player);
    }
}

void VehicleBooster::Reflect(engine::Reflector& r) {
    BoosterData::Reflect(r);
    r.Field("vehicle", vehicle);
}

// The root of a skin model template: its animation driver and the slots where vehicle models
// (the jetpack) attach. Pooled: taken off, it goes back to the pool.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/data/VehicleType.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class Transform;
}

class PlayerAnimator;
class VehicleData;

class PlayerModel : public KilnExtension::RecyclableObject {
public:
    ENGINE_OBJECT_TYPE(PlayerModel, KilnExtension::RecyclableObject)

    engine::Ref<PlayerAnimator> animator;                      // authored
    std::vector<engine::Ref<engine::Transform>> jetpackSlots;  // authored, in attach order

    PlayerAnimator* Animator() const;
    VehicleData* CurrentVehicle() const;
    // The vehicle models spawned on the slots, one per slot.
    const std::vector<engine::Ref<KilnExtension::RecyclableObject>>& VehicleModels() const {
        return vehicleModels;
    }

    // Any earlier vehicle goes back first; then one copy of the vehicle's model per slot.
    void SetVehicle(VehicleData* vehicle);
    void RemoveVehicle();
    // The jetpack slots, whatever the slot kind.
    const std::vector<engine::Ref<engine::Transform>>& GetVehicleSlots(VehicleSlot slot) const;

    // A parked model carries no vehicle: its vehicle models go back to their own pool.
    void OnRecycled() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<VehicleData> currentVehicle;
    std::vector<engine::Ref<KilnExtension::RecyclableObject>> vehicleModels;
};

/*
 * Dresses a skin model with a vehicle by spawning pooled copies on its slots and switching the
 * animator to the vehicle's type. RemoveVehicle undoes both and is the shared path for changing
 * vehicles, taking one off and returning to the pool.
 */
#include "game/player/PlayerModel.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "game/data/VehicleData.h"
#include "game/player/PlayerAnimator.h"
#include "kiln/pool/PoolExtension.h"
#include "kiln/pool/PoolObjects.h"

PlayerAnimator* PlayerModel::Animator() const {
    return animator.get();
}

VehicleData* PlayerModel::CurrentVehicle() const {
    return currentVehicle.get();
}

void PlayerModel::SetVehicle(VehicleData* vehicle) {
    // Clearing first keeps copies from stacking up on the slots, and makes a null vehicle simply
    // mean taking the old one off.
    RemoveVehicle();
    if (vehicle == nullptr) return;
    currentVehicle = vehicle;
    // Comes before the template check, so a vehicle without a model still counts as worn and still
    // changes the animation.
    if (PlayerAnimator* a = animator.get()) a->ChangeVehicle(vehicle->Type);
    std::shared_ptr<engine::Template> modelTemplate = vehicle->Model.shared();
    if (!modelTemplate) {
        engine::Debug::LogError("[PlayerModel] vehicle \"" + vehicle->ID + "\" has no model template");
        return;
    }
    for (const engine::Ref<engine::Transform>& slot : GetVehicleSlots(vehicle->Slot)) {
        if (!slot) continue;
        KilnExtension::RecyclableObject* copy =
            KilnExtension::PoolObjects::Ins()->Spawn(modelTemplate, slot.get());
        if (copy == nullptr) continue;
        copy->transform()->SetLocalScale(engine::Vector3::one());
        vehicleModels.emplace_back(copy);
    }
}

void PlayerModel::RemoveVehicle() {
    currentVehicle = nullptr;
    KilnExtension::PoolExtension::Recyle(vehicleModels);
    if (PlayerAnimator* a = animator.get()) a->ChangeVehicle(VehicleType::Foot);
}

const std::vector<engine::Ref<engine::Transform>>& PlayerModel::GetVehicleSlots(VehicleSlot) const {
    return jetpackSlots;
}

// Both conditions matter: a vehicle without a model template leaves currentVehicle set while
// vehicleModels is empty.
void PlayerModel::OnRecycled() {
    // Without this a skin taken off while flying would come back from the pool still wearing
    // the jetpack (and its animator still in the flying set) the next time it is put on.
    if (currentVehicle || !vehicleModels.empty()) RemoveVehicle();
}

void PlayerModel::Reflect(engine::Reflector& r) {
    RecyclableObject::Reflect(r);
    r.Field("animator", animator);
    r.Field("jetpackSlots", jetpackSlots);
}

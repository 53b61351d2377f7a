/*
 * Keeps the worn vehicle and the animation speed here rather than in the pooled skin model, so
 * that ChangeModel can hand both to whichever model is spawned next. Facing is split into a stored
 * target and a gradual turn: UpdateRotation closes part of the gap on each call. Putting a vehicle
 * on or taking it off updates the model, if there is one, and then raises OnToggleFly.
 */
#include "game/player/PlayerGraphic.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleData.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "kiln/pool/PoolObjects.h"

PlayerModel* PlayerGraphic::Model() const {
    return model.get();
}

VehicleData* PlayerGraphic::CurrentVehicle() const {
    return currentVehicle.get();
}

void PlayerGraphic::Awake() {
    model = GetComponentInChildren<PlayerModel>(true);
}

void PlayerGraphic::ChangeModel(SkinData* skin) {
    if (skin == nullptr) return;
    std::shared_ptr<engine::Template> modelTemplate = skin->ModelPrefab.shared();
    if (!modelTemplate) {
        engine::Debug::LogError("[PlayerGraphic] skin \"" + skin->ID + "\" has no model template");
        return;
    }
    // Runs only after the template check, so a failed lookup leaves the old model worn.
    if (PlayerModel* old = model.get()) old->Recycle();
    // Cleared so that a failed spawn doesn't leave a reference to a model already handed back.
    model = nullptr;

    PlayerModel* spawned = KilnExtension::PoolObjects::Ins()->Spawn<PlayerModel>(modelTemplate, transform());
    if (spawned == nullptr) return;
    model = spawned;
    spawned->transform()->SetLocalScale(engine::Vector3::one());
    if (PlayerAnimator* a = spawned->Animator()) a->SetSpeed(speed);
    // OnToggleFly stays silent here, because the vehicle hasn't changed, only the model wearing
    // it.
    if (VehicleData* vehicle = currentVehicle.get()) spawned->SetVehicle(vehicle);
}

void PlayerGraphic::SetVehicle(VehicleData* vehicle) {
    if (vehicle == nullptr) {
        engine::Debug::LogError("[PlayerGraphic] SetVehicle without a vehicle; taking the vehicle off");
        RemoveVehicle();
        return;
    }
    // Stored even without a model; the next ChangeModel then puts it on.
    currentVehicle = vehicle;
    if (PlayerModel* m = model.get()) m->SetVehicle(vehicle);
    OnToggleFly.Invoke(vehicle->Fly);
}

void PlayerGraphic::RemoveVehicle() {
    currentVehicle = nullptr;
    if (PlayerModel* m = model.get()) m->RemoveVehicle();
    OnToggleFly.Invoke(false);
}

void PlayerGraphic::UpdateRotation() {
    // At rotationSpeed 10 a 0.02 s frame covers 0.2 of the remaining angle; from 0.1 s on the
    // clamp gives 1, which lands on the target without overshooting.
    const float t = engine::Mathf::Clamp(rotationSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Transform* tr = transform();
    tr->SetRotation(engine::Quaternion::Slerp(tr->rotation(), targetRotation, t));
}

void PlayerGraphic::SetRotation(const engine::Quaternion& rotation) {
    // Without the new target the next UpdateRotation would turn back to the old one.
    targetRotation = rotation;
    transform()->SetRotation(rotation);
}

void PlayerGraphic::SetSpeed(float value) {
    speed = value;
    if (PlayerModel* m = model.get())
        if (PlayerAnimator* a = m->Animator()) a->SetSpeed(value);
}

void PlayerGraphic::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("rotationSpeed", rotationSpeed);
}

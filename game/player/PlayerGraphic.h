// The character's look, split from its movement: turns toward the walking direction, wears the
// skin model (pooled) and the vehicle, and tells the input screen when flying starts and ends.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "game/input/FlyToggle.h"

class PlayerModel;
class SkinData;
class VehicleData;

class PlayerGraphic : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(PlayerGraphic, engine::Behaviour)

    // Raised with the vehicle's Fly flag when one is put on, with false when it is taken off. The
    // event lives with the input screen that hears it (game/input/FlyToggle.h); this is its name here.
    static inline engine::Event<bool>& OnToggleFly = FlyToggle::OnToggleFly;

    float rotationSpeed = 10;  // how fast the graphic turns toward its target [1/s], >= 0; authored

    // The skin model worn now (before the first ChangeModel, the one found among the children).
    PlayerModel* Model() const;
    // The vehicle worn now, or none.
    VehicleData* CurrentVehicle() const;
    const engine::Quaternion& TargetRotation() const { return targetRotation; }
    float Speed() const { return speed; }

    // Recycles the worn model, spawns the skin's model under this object and, when a vehicle is
    // worn, puts it on the new model. A skin without a usable model template keeps the old one.
    void ChangeModel(SkinData* skin);
    void SetVehicle(VehicleData* vehicle);
    // Raises OnToggleFly(false) even when no vehicle was worn.
    void RemoveVehicle();
    // One frame of turning toward the target rotation.
    void UpdateRotation();
    // Target and world rotation at once (teleports).
    void SetRotation(const engine::Quaternion& rotation);
    void SetTargetRotation(const engine::Quaternion& quaternion) { targetRotation = quaternion; }
    // The animation speed handed to this and every later model's animator.
    void SetSpeed(float value);

    void Reflect(engine::Reflector& r) override;
    void Awake() override;

private:
    engine::Quaternion targetRotation = engine::Quaternion::identity();
    engine::Ref<PlayerModel> model;
    engine::Ref<VehicleData> currentVehicle;
    float speed = 0;
};

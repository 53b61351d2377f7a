// Drives the skin's animator through its six parameters: "State", "ChangeState", "Jump",
// "Land", "MoveSpeed" and "VehicleType"; eases the run blend toward its target speed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/data/VehicleType.h"
#include "game/player/PlayerAnimationState.h"

namespace engine {
class Animator;
}

class PlayerAnimator : public engine::Behaviour {
public:
    PlayerAnimationState currentState = PlayerAnimationState::Locomotion;
    float targetSpeed = 0;  // the run blend to ease toward: 0 standing, 1 moving

    float CurrentSpeed() const { return currentSped; }  // the "MoveSpeed" sent now
    engine::Animator* GetAnimator() const;

    // UpdateState, then fire "ChangeState".
    void SetState(PlayerAnimationState newState);
    void UpdateState(PlayerAnimationState newState);
    // SetState only when the state differs.
    void ChangeState(PlayerAnimationState newState);
    // "VehicleType" = type, then the state is re-entered with the vehicle's animations.
    void ChangeVehicle(VehicleType type);
    // State Falling without "ChangeState", then fire "Jump".
    void Jump();
    void Land();
    void SetSpeed(float speed) { targetSpeed = speed; }

    PlayerAnimator();
    void Awake() override;
    // The engine's animator goes back to its defaults while its object is inactive (a parked
    // model), so a model handed out again starts from Locomotion on both sides.
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> animator;
    float currentSped = 0;
    // Parameter ids, known from construction so calls made right after a spawn (before the
    // start call) already reach the animator.
    int stateKH, changeStateKH, jumpKH, landKH, speedKH, vehicleKH;
};

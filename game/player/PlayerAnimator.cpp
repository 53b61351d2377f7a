/*
 * Keeps the animation state and run speed on this side and passes them to the animator by hashed
 * parameter ids. State calls record the new value even when there is no animator, so later
 * comparisons still work. Update sends the eased speed every frame.
 */
#include "game/player/PlayerAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

PlayerAnimator::PlayerAnimator()
    : stateKH(engine::Animator::StringToHash("State")),
      changeStateKH(engine::Animator::StringToHash("ChangeState")),
      jumpKH(engine::Animator::StringToHash("Jump")),
      landKH(engine::Animator::StringToHash("Land")),
      speedKH(engine::Animator::StringToHash("MoveSpeed")),
      vehicleKH(engine::Animator::StringToHash("VehicleType")) {}

engine::Animator* PlayerAnimator::GetAnimator() const {
    return animator.get();
}

void PlayerAnimator::Awake() {
    animator = GetComponent<engine::Animator>();
}

void PlayerAnimator::OnEnable() {
    currentState = PlayerAnimationState::Locomotion;
    // targetSpeed is kept, so the blend starts at standing and eases toward the speed last asked
    // for.
    currentSped = 0;
}

void PlayerAnimator::SetState(PlayerAnimationState newState) {
    // The integer is set before the trigger fires, so a transition started by "ChangeState"
    // already sees the new state.
    UpdateState(newState);
    if (engine::Animator* a = animator.get()) a->SetTrigger(changeStateKH);
}

void PlayerAnimator::UpdateState(PlayerAnimationState newState) {
    currentState = newState;
    if (engine::Animator* a = animator.get()) a->SetInteger(stateKH, static_cast<int>(newState));
}

void PlayerAnimator::ChangeState(PlayerAnimationState newState) {
    if (newState != currentState) SetState(newState);
}

void PlayerAnimator::ChangeVehicle(VehicleType type) {
    if (engine::Animator* a = animator.get()) a->SetInteger(vehicleKH, static_cast<int>(type));
    SetState(currentState);
}

void PlayerAnimator::Jump() {
    UpdateState(PlayerAnimationState::Falling);
    if (engine::Animator* a = animator.get()) a->SetTrigger(jumpKH);
}

void PlayerAnimator::Land() {
    if (engine::Animator* a = animator.get()) a->SetTrigger(landKH);
}

void PlayerAnimator::Update() {
    // Closes part of the gap each frame: at 0.02 s that is 10 %, so 0 moves toward 1 as 0.1, then
    // 0.19. The clamp keeps a frame longer than 0.2 s from overshooting.
    currentSped +=
        (targetSpeed - currentSped) * engine::Mathf::Clamp(5.0f * engine::Time::deltaTime(), 0.0f, 1.0f);
    if (engine::Animator* a = animator.get()) a->SetFloat(speedKH, currentSped);
}

/*
 * Turns joystick input and the jump and fly keys into one velocity for the Mover. Input events set
 * the move direction and facing; Update handles keys, animation, effects and the ground piece
 * underfoot; FixedUpdate runs the motor and sends it movement, momentum and fallVelocity together.
 * Gravity is worked out after the velocity is sent, so its change moves the body one step later.
 * Jumping and flying both act through fallVelocity, and its lowest value in the air decides at
 * landing whether the fall was deadly.
 */
#include "game/player/PlayerController.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Reflector.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/InterfaceCast.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/camera/PlayerFollowPoint.h"
#include "game/data/VehicleData.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/InputManager.h"
#include "game/player/IGroundObject.h"
#include "game/player/Mover.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/PlayerModel.h"
#include "kiln/audio/AudioManager.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

// Goes through the graphic to its present model on every call, so no pointer to an earlier model's
// animator is kept. Null when the graphic or the model is absent.
PlayerAnimator* AnimatorOf(const PlayerGraphic* graphic) {
    if (graphic == nullptr) return nullptr;
    PlayerModel* model = graphic->Model();
    return model != nullptr ? model->Animator() : nullptr;
}

}  // namespace

void PlayerController::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("movementSpeed", movementSpeed);
    r.Field("jumpForce", jumpForce);
    r.Field("gravity", gravity);
    r.Field("maxFlyVelocityStrength", maxFlyVelocityStrength);
    r.Field("updateFlyVelocityStrength", updateFlyVelocityStrength);
    r.Field("deadFallVelocity", deadFallVelocity);
    r.Field("useLocalMomentum", useLocalMomentum);
    r.Field("followPoint", followPoint);
    r.Field("walkCaller", walkCaller);
    r.Field("runParticle", runParticle);
    r.Field("jumpParticle", jumpParticle);
    r.Field("runSound", runSound);
}

PlayerGraphic* PlayerController::Graphic() const {
    return graphic.get();
}

Mover* PlayerController::GetMover() const {
    return mover.get();
}

bool PlayerController::IsFlying() const {
    const PlayerGraphic* g = graphic.get();
    const VehicleData* vehicle = g != nullptr ? g->CurrentVehicle() : nullptr;
    return vehicle != nullptr && vehicle->Fly;
}

void PlayerController::Awake() {
    mover = GetComponent<Mover>();
    graphic = GetComponentInChildren<PlayerGraphic>(true);
    playerRoot = transform();
    if (!mover) engine::Debug::LogError("[PlayerController] no Mover on " + name());
    // The joystick's event outlives any one controller (scenes, tests): the handler holds a
    // weak reference and the subscription ends with the controller.
    engine::Ref<PlayerController> self = this;
    inputListener = ControlPositionJoyStick::OnChangeMoveInput.Subscribe([self](Vector2 input) {
        if (PlayerController* controller = self.get()) controller->ChangeInput(input);
    });
}

void PlayerController::Start() {
    mainCamera = engine::Camera::main();
}

void PlayerController::OnDestroy() {
    // 0 means no subscription, so a controller destroyed before Awake has nothing to remove.
    if (inputListener != 0) ControlPositionJoyStick::OnChangeMoveInput.Unsubscribe(inputListener);
    inputListener = 0;
}

void PlayerController::ChangeInput(Vector2 input) {
    // Squared length, so the threshold of 0.1 is a stick length of about 0.32: (0.3, 0) gives 0.09
    // and counts as standing.
    const float s = input.x * input.x + input.y * input.y;
    isMoving = s > 0.1f;
    directionInput = input;
    if (PlayerAnimator* animator = AnimatorOf(graphic.get())) animator->targetSpeed = s > 0.1f ? 1.0f : 0.0f;

    const engine::Camera* camera = mainCamera.get();
    // Only the camera's yaw turns the input, so looking up or down does not shorten the movement.
    // At yaw 90 a forward push (0, 1) becomes the world direction (1, 0, 0).
    const float yaw = camera != nullptr ? camera->transform()->eulerAngles().y : 0.0f;
    Vector3 direction = Quaternion::Euler(0, yaw, 0) * Vector3(input.x, 0, input.y);
    direction.y = 0;
    moveDirection = direction;

    // A centred stick has already set moveDirection to zero above, which stops the walk. It must
    // not get as far as LookRotation, which needs a direction; the graphic keeps its last facing.
    if (!isMoving) return;

    // Step sounds belong to the ground only, and walkCaller decides which of the many input events
    // plays one.
    if (!isGrounded) {
        walkCaller.ResetNextTime();
    } else if (walkCaller.Call()) {
        if (auto* audio = KilnExtension::Audio::AudioManager::Ins()) audio->PlaySFX(runSound.shared());
    }
    if (PlayerGraphic* g = graphic.get())
        g->SetTargetRotation(Quaternion::LookRotation(moveDirection, Vector3::up()));
}

void PlayerController::Update() {
    if (InputManager* input = InputManager::Ins(); input != nullptr && input->IsPressedJump) Jump();

    Mover* motor = mover.get();
    // The motor's answer dates from its last ground check, so a jump made just above does not show
    // here yet.
    const bool grounded = motor != nullptr && motor->IsGrounded();

    if (PlayerAnimator* animator = AnimatorOf(graphic.get())) {
        // Comparing first fires the change trigger once per change, not every frame. The state is
        // the model's own, so a model put on in mid-air is moved to Falling here.
        if (grounded && animator->currentState != PlayerAnimationState::Locomotion)
            animator->SetState(PlayerAnimationState::Locomotion);
        if (!grounded && animator->currentState != PlayerAnimationState::Falling)
            animator->SetState(PlayerAnimationState::Falling);
    }

    if (engine::ParticleSystem* dust = runParticle.get()) {
        if (grounded && !dust->isPlaying() && directionInput.magnitude() > 0.5f) dust->Play();
        if (!grounded && dust->isPlaying()) dust->Stop();
    }

    if (PlayerGraphic* g = graphic.get()) g->UpdateRotation();

    const bool flying = IsFlying();
    // Uses the target chosen in the previous frame, since the keys are read below. It also runs
    // without a flying vehicle; the target is then 0 and any leftover climb speed fades out.
    flyVelocity += (targetFlyVelocity - flyVelocity) *
                   engine::Mathf::Clamp(updateFlyVelocityStrength * engine::Time::deltaTime(), 0.0f, 1.0f);
    const InputManager* input = InputManager::Ins();
    const bool up = input != nullptr && input->IsPressingUp;
    const bool down = input != nullptr && input->IsPressingDown;
    // Up wins when both keys are held. With neither, the target of 0 eases the vehicle into a
    // hover.
    if (flying && up) {
        targetFlyVelocity = maxFlyVelocityStrength;
    } else if (flying && down) {
        targetFlyVelocity = -maxFlyVelocityStrength;
    } else {
        targetFlyVelocity = 0;
    }

    // isJumping covers the first moments of a jump, when the sensor can still reach the piece
    // being left.
    if (!isJumping && !flying && motor != nullptr) {
        if (engine::Collider* ground = motor->GetGroundCollider()) {
            if (IGroundObject* piece = engine::GetInterface<IGroundObject>(ground->gameObject()))
                piece->OnPlayerStanding(this);
        }
    }
}

void PlayerController::Jump() {
    // In flight HandleGravity overwrites fallVelocity every step, so a jump's speed would be lost.
    if (IsFlying()) return;
    // Land puts the count back to 0. With a maximum of 2, a second jump works in the air and a
    // third is refused until touchdown.
    if (jumpCount >= maxJumpCount()) return;
    ++jumpCount;
    Jump(jumpForce);
}

// Launches with a given force; it neither checks nor raises the jump count, which Jump() does
// before calling it.
void PlayerController::Jump(float force) {
    OnJumpStart();
    // Assigned, not added, so a jump made while falling starts with the full force whatever the
    // fall speed was.
    fallVelocity = force;
    isJumping = true;
    if (PlayerAnimator* animator = AnimatorOf(graphic.get())) animator->Jump();
    if (engine::ParticleSystem* puff = jumpParticle.get()) puff->Play();
}

// Launches like Jump(force) but without the jump animation and puff; the value replaces the
// current fall speed.
void PlayerController::AddMomentum(float value) {
    OnJumpStart();
    fallVelocity = value;
    isJumping = true;
}

void PlayerController::OnJumpStart() {
    const engine::Transform* root = playerRoot.get();
    if (root == nullptr) return;
    momentum = useLocalMomentum ? root->worldToLocalMatrix().MultiplyVector(momentum)
                                : root->localToWorldMatrix().MultiplyVector(momentum);
    // A launch lifts in two ways: through fallVelocity, which gravity wears down, and through this
    // push, which fades as CalculateVelocity shrinks the momentum. The push uses the authored
    // jumpForce, whatever force was passed to Jump.
    momentum += root->up() * jumpForce;
}

void PlayerController::SetMomentum(const Vector3& value) {
    const engine::Transform* root = playerRoot.get();
    momentum = useLocalMomentum && root != nullptr ? root->worldToLocalMatrix().MultiplyVector(value) : value;
}

Vector3 PlayerController::GetMomentum() const {
    const engine::Transform* root = playerRoot.get();
    return useLocalMomentum && root != nullptr ? root->localToWorldMatrix().MultiplyVector(momentum)
                                               : momentum;
}

Vector3 PlayerController::GetMoveVelocity() const {
    return moveDirection * movementSpeed;
}

void PlayerController::FixedUpdate() {
    Mover* motor = mover.get();
    if (motor == nullptr || !playerRoot) return;
    const bool flying = IsFlying();
    // The order matters: the resize and the check read the flying flag, the check reads the range
    // flag, and the resize moves the point the sensor casts from.
    motor->SetIsFlying(flying);
    // The longer reach keeps a walker on the ground down steps. It is off during a jump so that
    // the sensor does not hold on to a body that is leaving.
    motor->SetIsUsingExtendedSensorRange(!isJumping && !flying);
    motor->RecalculateColliderDimensions();
    motor->CheckForGround();

    UpdateOnGround(motor->IsGrounded());
    CalculateVelocity();
    HandleMomentum();
    HandleGravity();
}

void PlayerController::UpdateOnGround(bool grounded) {
    if (grounded) {
        // Runs only on the step that goes from air to ground, and before the lowest speed is
        // cleared, because Land judges the fall by it.
        if (!isGrounded) Land();
        MinFallVelocityY = 0;
    } else if (fallVelocity < MinFallVelocityY) {
        MinFallVelocityY = fallVelocity;
    }
    isGrounded = grounded;
}

void PlayerController::CalculateVelocity() {
    const engine::Transform* root = playerRoot.get();
    const Vector3 worldMomentum =
        useLocalMomentum ? root->localToWorldMatrix().MultiplyVector(momentum) : momentum;
    const Vector3 stored = momentum;
    // A physics step of 0.02 s gives t = 0.1, so momentum of 10 becomes 9, then 8.1. The velocity
    // sent below still uses the value from before this loss.
    const float t = engine::Mathf::Clamp(5.0f * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    momentum = stored * (1.0f - t);
    const Vector3 velocity =
        moveDirection * movementSpeed + worldMomentum + root->up() * fallVelocity + stored;
    mover->SetVelocity(velocity);
    lastVelocity = velocity;
}

void PlayerController::HandleMomentum() {
    if (useLocalMomentum) momentum = playerRoot->localToWorldMatrix().MultiplyVector(momentum);
}

void PlayerController::HandleGravity() {
    if (!isActivated) {
        // Keeps fall speed from building up while inactive, so the character does not start with a
        // sudden drop once activated.
        fallVelocity = 0;
        return;
    }
    if (IsFlying()) {
        fallVelocity = flyVelocity;
        // Lets the longer sensor reach and the standing calls resume as soon as the flying vehicle
        // is gone.
        isJumping = false;
    } else if (mover->IsGrounded()) {
        // Upward speed is kept, because the sensor can still find ground in the first steps of a
        // jump and clearing it would cancel the take-off.
        if (fallVelocity <= 0) fallVelocity = 0;
    } else {
        fallVelocity -= gravity * engine::Time::fixedDeltaTime();
    }
}

void PlayerController::Land() {
    isJumping = false;
    jumpCount = 0;
    if (engine::ParticleSystem* puff = jumpParticle.get()) puff->Play();
    // Fall speeds are negative, so lower means faster: with a limit of -20, a fall that reached
    // -25 is deadly and one that reached -15 is not.
    if (MinFallVelocityY <= deadFallVelocity) {
        engine::Debug::Log("On Dead");
        OnDead.Invoke();
    }
    MinFallVelocityY = 0;
}

void PlayerController::Teleport(engine::Transform* telePoint, bool refocus) {
    if (telePoint == nullptr) return;
    if (Mover* motor = mover.get()) {
        // Going through the motor moves the rigid body and clears its velocity; setting the
        // transform is the fallback without one.
        motor->SetPosition(telePoint->position());
    } else {
        transform()->SetPosition(telePoint->position());
    }
    // The facing goes to the graphic, because the motor freezes the body's own rotation.
    if (PlayerGraphic* g = graphic.get()) g->SetRotation(telePoint->rotation());
    if (refocus)
        if (PlayerFollowPoint* point = followPoint.get()) point->Refocus(telePoint->eulerAngles());
}

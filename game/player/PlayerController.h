// Moves the player's character: camera-relative walking, its own gravity, jump and double jump,
// flying with a vehicle, jump momentum, landing and dead falls; drives the character motor.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "kiln/common/DelayCaller.h"

namespace engine {
class AudioClip;
class Camera;
class ParticleSystem;
class Transform;
}  // namespace engine

class Mover;
class PlayerFollowPoint;
class PlayerGraphic;

// Every frame: jump input, animation state, run dust, facing, flying speed, the ground hook.
// Every physics step: motor set-up and ground check, landing, velocity, momentum decay, gravity.
// The velocity of a step is built from the fallVelocity of the previous step.
class PlayerController : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(PlayerController, engine::Behaviour)

    // Raised once when the character lands after fallVelocity reached deadFallVelocity.
    static inline engine::Event<> OnDead;

    // --- Authored ---
    float movementSpeed = 7;                     // walking speed at full stick [m/s], >= 0
    float jumpForce = 15;                        // upward speed of a jump, and the momentum it adds [m/s]
    float gravity = 9.81f;                       // downward acceleration of fallVelocity [m/s^2], >= 0
    float maxFlyVelocityStrength = 0;            // vertical speed while flying with up or down held [m/s]
    float updateFlyVelocityStrength = 0;         // how fast the flying speed follows its target [1/s]
    float deadFallVelocity = 0;                  // landing after fallVelocity <= this kills [m/s], < 0
    bool useLocalMomentum = true;                // momentum is kept in the root's local axes
    engine::Ref<PlayerFollowPoint> followPoint;  // the camera's follow point, re-aimed on teleport
    KilnExtension::DelayCaller walkCaller;       // spaces the footsteps (its delay is authored)
    engine::Ref<engine::ParticleSystem> runParticle;   // dust while running on ground
    engine::Ref<engine::ParticleSystem> jumpParticle;  // puff at each jump and landing
    engine::AssetRef<engine::AudioClip> runSound;      // the footstep

    // The lowest fallVelocity since leaving the ground; 0 on ground [m/s].
    float MinFallVelocityY = 0;

    // --- Properties ---
    bool IsActivated() const { return isActivated; }  // gravity works only while true
    void SetIsActivated(bool value) { isActivated = value; }
    engine::Vector3 LastVelocity() const { return lastVelocity; }  // handed to the motor last step
    bool IsGrounded() const { return isGrounded; }                 // as of the last physics step
    bool IsJumping() const { return isJumping; }
    bool IsMoving() const { return isMoving; }  // stick input's squared length > 0.1
    PlayerGraphic* Graphic() const;
    bool IsDoubleJumpOn() const { return isDoubleJumpOn; }
    void SetIsDoubleJumpOn(bool value) { isDoubleJumpOn = value; }
    int maxJumpCount() const { return isDoubleJumpOn ? 2 : 1; }
    // The graphic wears a vehicle whose Fly flag is set.
    bool IsFlying() const;

    // --- Operations ---
    // The stick input, x right, y forward (each -1..1); raised once per frame by the joystick.
    void ChangeInput(engine::Vector2 input);
    // The jump button: ignored while flying; counts toward maxJumpCount.
    void Jump();
    // An unconditional jump with upward speed `force` (trampolines; not counted).
    void Jump(float force);
    // As Jump(force) without animation and particle.
    void AddMomentum(float momentum);
    // Momentum in world axes (see useLocalMomentum).
    void SetMomentum(const engine::Vector3& value);
    engine::Vector3 GetMomentum() const;
    engine::Vector3 GetMoveVelocity() const;
    // Places the character at the point (velocity zero), turns the graphic to its rotation and,
    // with refocus, the camera to its Euler angles. Fall speed, momentum and jumps are kept.
    void Teleport(engine::Transform* telePoint, bool refocus);
    const engine::AssetRef<engine::AudioClip>& FootStepAudio() const { return runSound; }

    // --- State, read-only (tests, debugging) ---
    float FallVelocity() const { return fallVelocity; }
    float FlyVelocity() const { return flyVelocity; }
    float TargetFlyVelocity() const { return targetFlyVelocity; }
    engine::Vector3 StoredMomentum() const { return momentum; }  // as kept (local axes when local)
    int JumpCount() const { return jumpCount; }
    engine::Vector3 MoveDirection() const { return moveDirection; }
    engine::Vector2 DirectionInput() const { return directionInput; }
    Mover* GetMover() const;

    void Reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnJumpStart();
    void UpdateOnGround(bool grounded);
    void CalculateVelocity();
    void HandleMomentum();
    void HandleGravity();
    void Land();

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<Mover> mover;
    engine::Ref<engine::Transform> playerRoot;
    engine::Ref<PlayerGraphic> graphic;
    engine::ListenerId inputListener = 0;

    engine::Vector2 directionInput;
    float flyVelocity = 0;
    float targetFlyVelocity = 0;
    float fallVelocity = 0;
    engine::Vector3 momentum;
    int jumpCount = 0;
    engine::Vector3 moveDirection;
    engine::Vector3 lastVelocity;
    bool isActivated = false;
    bool isGrounded = false;
    bool isJumping = false;
    bool isMoving = false;
    bool isDoubleJumpOn = false;
};

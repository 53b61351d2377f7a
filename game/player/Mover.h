// The character motor: owns the character's collider and rigid body, leaves a step allowance
// below the collider, casts the ground sensor every physics step and holds the character at its
// standing height over the ground.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/player/Sensor.h"

namespace engine {
class BoxCollider;
class CapsuleCollider;
class Collider;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

// Driven by the player controller each physics step, in this order: SetIsFlying,
// SetIsUsingExtendedSensorRange, RecalculateColliderDimensions, CheckForGround, IsGrounded,
// SetVelocity.
class Mover : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(Mover, engine::Behaviour)

    // --- Authored ---
    float groundStepHeightRatio = 0.25f;  // part of colliderHeight left free below, 0..1
    float colliderHeight = 2;             // full height of the character [m], >= 0
    float colliderThickness = 1;          // diameter (capsule, sphere), width and depth (box) [m], >= 0
    engine::Vector3 colliderOffset;       // collider centre offset, in units of colliderHeight
    Sensor::CastType sensorType = Sensor::CastType::Raycast;
    bool isInDebugMode = false;   // record the sensor's rays and hits each frame
    int sensorArrayRows = 1;      // rings of the ray-array sensor, >= 0
    int sensorArrayRayCount = 6;  // rays in the first ring, >= 0
    bool sensorArrayRowsAreOffset = false;
    float sensorRadiusModifier = 0.8f;  // sensor radius as a part of half the thickness

    // Start points of the ray array, for an editor preview (refreshed at each recalibration).
    std::vector<engine::Vector3> raycastArrayPreviewPositions;
    // Declared for content scripts; nothing raises it.
    std::function<void()> OnEnterGround;

    bool IsUsingExtendedSensorRange() const { return isUsingExtendedSensorRange; }
    void SetIsUsingExtendedSensorRange(bool value) { isUsingExtendedSensorRange = value; }
    bool IsGrounded() const { return isGrounded; }
    void SetOnGround(bool value) { isGrounded = value; }
    bool IsFlying() const { return isFlying; }
    void SetIsFlying(bool value) { isFlying = value; }
    // groundStepHeightRatio when grounded and not flying, else 0.
    float StepHeightRatio() const { return isGrounded && !isFlying ? groundStepHeightRatio : 0.0f; }

    // Resizes the collider for the current step allowance, then recalibrates the sensor. Without
    // a collider: the warning "There is no coll attached to <name>!" and nothing is resized.
    void RecalculateColliderDimensions();
    void RecalibrateSensor();
    // Every layer the object's layer collides with, without "Ignore Raycast".
    void RecalculateSensorLayerMask();
    // The collider's world bounds centre.
    engine::Vector3 GetColliderCenter();
    void Check();
    // Check(), after a layer change has been noticed.
    void CheckForGround();
    // The rigid body's velocity = velocity + the ground-adjustment velocity.
    void SetVelocity(const engine::Vector3& velocity);
    void SetColliderHeight(float height);
    void SetColliderThickness(float thickness);
    void SetStepHeightRatio(float ratio);
    engine::Vector3 GetGroundNormal() const;
    engine::Vector3 GetGroundPoint() const;
    engine::Collider* GetGroundCollider() const;
    // The body moves there with zero velocity.
    void SetPosition(const engine::Vector3& position);

    // --- State, read-only ---
    Sensor* GetSensor() const { return sensor.get(); }
    engine::Vector3 GroundAdjustmentVelocity() const { return currentGroundAdjustmentVelocity; }
    float BaseSensorRange() const { return baseSensorRange; }
    engine::Collider* GetCollider() const;
    engine::Rigidbody* GetRigidbody() const;

    Mover();
    ~Mover() override;
    void Reflect(engine::Reflector& r) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void Setup();

    int currentLayer = 0;
    float baseSensorRange = 0;
    engine::Vector3 currentGroundAdjustmentVelocity;
    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::SphereCollider> sphereCollider;
    engine::Ref<engine::CapsuleCollider> capsuleCollider;
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::Rigidbody> rig;
    engine::Ref<engine::Transform> tr;
    std::unique_ptr<Sensor> sensor;
    bool isUsingExtendedSensorRange = false;
    bool isGrounded = false;
    bool isFlying = false;
};

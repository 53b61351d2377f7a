// A body moved by the physics simulation (or, when kinematic, by code): mass, velocity, forces,
// constraints and sleep. Its colliders (on its object and on children without their own body)
// give it its shape.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsEnums.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct BodyState;
}  // namespace detail

// In the world while enabled and on an object active in the hierarchy. After each step the
// transform is set from the body (non-kinematic bodies); writing the transform (or position /
// rotation) teleports the body, keeping its velocity.
//
// Forces and impulses collect until the next step, so a velocity set in FixedUpdate does not
// erase an impulse added since the previous step. Kinematic bodies ignore forces, gravity and
// velocity writes; they move to MovePosition / MoveRotation targets during the next step, pushing
// the dynamic bodies in their way.
class Rigidbody final : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Rigidbody, Behaviour)

    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return bodyMass; }    // [kg] > 0
    void SetMass(float value);                 // values <= 0 are raised to 1e-7 (logged)
    float drag() const { return linearDrag; }  // linear damping [1/s], >= 0
    void SetDrag(float value);
    float angularDrag() const { return rotationalDrag; }  // [1/s], >= 0
    void SetAngularDrag(float value);

    // [m/s] of the centre of mass.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // [rad/s] about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool value);
    RigidbodyConstraints constraints() const { return frozen; }
    void SetConstraints(RigidbodyConstraints value);
    bool freezeRotation() const { return HasConstraint(frozen, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool value);
    RigidbodyInterpolation interpolation() const { return interpolationMode; }
    void SetInterpolation(RigidbodyInterpolation value) { interpolationMode = value; }
    CollisionDetectionMode collisionDetectionMode() const { return detectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    // False: the body moves (gravity, velocity) but touches nothing.
    bool detectCollisions() const { return collisionsOn; }
    void SetDetectCollisions(bool value);

    // The body's pose: the position and rotation of its transform as the simulation has them.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);

    // [m] centre of mass relative to the transform's position, in its rotation frame (unscaled).
    // Computed from the colliders (volume-weighted) until set; ResetCenterOfMass computes it again.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& value);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // [m/s] velocity of the body at a world point (linear plus angular part).
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);  // local axes
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Torque [N m] (or the matching impulse / change by mode) about world axes.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force along the line from the explosion centre to the centre of mass, scaled down linearly
    // from `explosionForce` at the centre to 0 at `explosionRadius` (nothing beyond it; radius 0:
    // full force at any distance). upwardsModifier > 0 moves the centre down by that much for the
    // direction only, lifting the body more.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Kinematic: moves there during the next step, with the velocity that takes it there (pushing
    // dynamic bodies). Non-kinematic: placed there at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::PhysicsWorld;
    std::unique_ptr<detail::BodyState> state;

    float bodyMass = 1.0f;
    float linearDrag = 0.0f;
    float rotationalDrag = 0.05f;
    bool kinematic = false;
    bool gravityOn = true;
    bool collisionsOn = true;
    RigidbodyConstraints frozen = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolationMode = RigidbodyInterpolation::None;
    CollisionDetectionMode detectionMode = CollisionDetectionMode::Discrete;
};

}  // namespace engine

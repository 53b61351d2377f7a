/*
 * Holds a body's settings and hands changes to the shared PhysicsWorld. The mass, drag and
 * constraint setters store the checked value first and then call the world with this Rigidbody, so
 * the field must be current before the call. Velocity and pose reads use the Bullet body when
 * there is one, otherwise BodyState or the transform. Forces, torques and move targets are not
 * applied here but gather in BodyState until the next step. OnEnable adds the body to the world;
 * OnDisable, OnDestroy and the destructor take it out.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

// One NaN or infinite component is enough to reject a vector; callers then drop the whole call and
// keep the previous state.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float ValidMass(float value, const Rigidbody& rb) {
    // NaN fails the > 0 test, so it takes the fallback too. The result can be used as a divisor,
    // as AddForce does for impulses.
    if (value > 0 && std::isfinite(value)) return value;
    Debug::LogError("[Physics] Rigidbody of '" + rb.name() + "': mass must be > 0; using 1e-7");
    return 1e-7f;
}

float NonNegative(float value) {
    // Negative, NaN and infinite input all become 0, so damping is switched off rather than left
    // undefined.
    return value > 0 && std::isfinite(value) ? value : 0.0f;
}

// Bullet's factor is 0 on a frozen axis and 1 on a free one: (2, 3, 4) with factor (1, 0, 1) gives
// (2, 0, 4).
Vector3 Frozen(const Vector3& v, const btVector3& factor) {
    return Vector3(v.x * factor.x(), v.y * factor.y(), v.z * factor.z());
}

}  // namespace

Rigidbody::Rigidbody() : state(std::make_unique<detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
    // A worldIndex below 0 means the body is not in the world, so the singleton is left alone.
    // Removal has to happen here, while state still exists.
    if (state && state->worldIndex >= 0) detail::PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::SetMass(float value) {
    bodyMass = ValidMass(value, *this);
    detail::PhysicsWorld::Get().ApplyMassProperties(this);
}

void Rigidbody::SetDrag(float value) {
    linearDrag = NonNegative(value);
    detail::PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::SetAngularDrag(float value) {
    rotationalDrag = NonNegative(value);
    detail::PhysicsWorld::Get().ApplyBodySettings(this);
}

Vector3 Rigidbody::velocity() const {
    return state->body ? ToEngine(state->body->getLinearVelocity()) : state->velocity;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!Finite(value) || kinematic) return;
    if (btRigidBody* body = state->body.get()) {
        body->setLinearVelocity(ToBullet(Frozen(value, body->getLinearFactor())));
        // A zero velocity does not wake a sleeping body, so code that writes zero every frame lets
        // it stay asleep.
        if (!(value == Vector3::zero())) body->activate(true);
    } else {
        // Without a Bullet body the value waits in BodyState, where velocity() also reads it back.
        state->velocity = value;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return state->body ? ToEngine(state->body->getAngularVelocity()) : state->angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!Finite(value) || kinematic) return;
    if (btRigidBody* body = state->body.get()) {
        body->setAngularVelocity(ToBullet(Frozen(value, body->getAngularFactor())));
        if (!(value == Vector3::zero())) body->activate(true);
    } else {
        state->angularVelocity = value;
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    if (kinematic == value) return;
    kinematic = value;
    detail::PhysicsWorld::Get().BodyModeChanged(this);
}

void Rigidbody::SetUseGravity(bool value) {
    gravityOn = value;
    detail::PhysicsWorld::Get().ApplyBodySettings(this);
    if (state->body && value) state->body->activate(true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    frozen = value & RigidbodyConstraints::FreezeAll;
    detail::PhysicsWorld::Get().ApplyBodySettings(this);
    if (btRigidBody* body = state->body.get()) {
        // The factors are read after ApplyBodySettings has been given the new constraints, so
        // motion along a newly frozen axis is cut at once instead of carrying on.
        body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
        body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    }
}

void Rigidbody::SetFreezeRotation(bool value) {
    SetConstraints(value ? (frozen | RigidbodyConstraints::FreezeRotation)
                         : (frozen & ~RigidbodyConstraints::FreezeRotation));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    detectionMode = value;
    detail::PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::SetDetectCollisions(bool value) {
    collisionsOn = value;
    // No world call is needed: ContactPairs reads the flag when it checks a pair. Waking the body
    // lets the change act on one that was at rest.
    if (state->body) state->body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (const btRigidBody* body = state->body.get()) {
        const btTransform& w = body->getWorldTransform();
        // Bullet's origin is the centre of mass, so the rotated offset is taken off to get the
        // transform's position. With origin (0, 5, 0), no rotation and com (0, 1, 0), the result
        // is (0, 4, 0).
        return ToEngine(w.getOrigin()) - ToEngine(w.getRotation()) * state->com;
    }
    return transform() ? transform()->position() : Vector3::zero();
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (!Finite(value) || !transform()) return;
    transform()->SetPosition(value);
    // The new pose is synced at once, so a position() read straight after does not return the old
    // one.
    detail::PhysicsWorld::Get().Sync();
}

Quaternion Rigidbody::rotation() const {
    if (const btRigidBody* body = state->body.get()) return ToEngine(body->getWorldTransform().getRotation());
    return transform() ? transform()->rotation() : Quaternion::identity();
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (!transform()) return;
    transform()->SetRotation(value);
    detail::PhysicsWorld::Get().Sync();
}

Vector3 Rigidbody::centerOfMass() const {
    // A collider change only marks the mass data dirty; the sync brings com up to date before it
    // is returned.
    if (state->worldIndex >= 0 && state->massDirty) detail::PhysicsWorld::Get().Sync();
    return state->com;
}

void Rigidbody::SetCenterOfMass(const Vector3& value) {
    if (!Finite(value)) return;
    state->com = value;
    // Marks the centre as chosen by the caller, until ResetCenterOfMass clears the mark and has it
    // computed again.
    state->comSet = true;
    detail::PhysicsWorld::Get().ApplyMassProperties(this);
}

void Rigidbody::ResetCenterOfMass() {
    state->comSet = false;
    detail::PhysicsWorld::Get().ApplyMassProperties(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (state->worldIndex >= 0 && state->massDirty) detail::PhysicsWorld::Get().Sync();
    if (const btRigidBody* body = state->body.get()) return ToEngine(body->getWorldTransform().getOrigin());
    return transform() ? transform()->position() + transform()->rotation() * state->com : Vector3::zero();
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    const btRigidBody* body = state->body.get();
    if (!body) return state->velocity;
    // Bullet wants the offset from the centre of mass in world axes and returns v + w x r.
    // Spinning at (0, 0, 2), a point at offset (1, 0, 0) gains (0, 2, 0).
    return ToEngine(
        body->getVelocityInLocalPoint(ToBullet(worldPoint) - body->getWorldTransform().getOrigin()));
}

// Reduces the four modes to two sums, a force and a velocity change. With mass 2, an acceleration
// of 3 is stored as force 6 and an impulse of 10 as velocity change 5. The mass at the time of the
// call counts, so a later SetMass does not rescale what is already stored.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (kinematic || !Finite(force)) return;
    detail::BodyState& s = *state;
    switch (mode) {
        case ForceMode::Force:
            s.force += force;
            break;
        case ForceMode::Acceleration:
            s.force += force * bodyMass;
            break;
        case ForceMode::Impulse:
            s.velocityChange += force / bodyMass;
            break;
        case ForceMode::VelocityChange:
            s.velocityChange += force;
            break;
    }
    if (s.body) s.body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    // Both vectors are checked before either half is applied; otherwise a bad position would drop
    // the torque but still add the force.
    if (kinematic || !Finite(force) || !Finite(position)) return;
    AddForce(force, mode);
    // The torque is lever arm x force: pushing (0, 10, 0) at 1 m along x from the centre of mass
    // gives (0, 0, 10).
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (kinematic || !Finite(torque)) return;
    detail::BodyState& s = *state;
    // Each mode keeps its own sum, because turning one into another takes the body's inertia,
    // which is not a single number like mass.
    switch (mode) {
        case ForceMode::Force:
            s.torque += torque;
            break;
        case ForceMode::Acceleration:
            s.angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            s.angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            s.angularChange += torque;
            break;
    }
    if (s.body) s.body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (kinematic || !std::isfinite(explosionForce) || !Finite(explosionPosition)) return;
    const Vector3 center = worldCenterOfMass();
    const float distance = (center - explosionPosition).magnitude();
    float scale = 1.0f;
    if (explosionRadius > 0) {
        if (distance > explosionRadius) return;
        // At radius 10 and distance 4 the scale is 0.6, so a force of 500 acts as 300.
        scale = 1.0f - distance / explosionRadius;
    }
    // Only the direction uses the lowered centre; the falloff above keeps the real distance. With
    // the explosion at the origin, the body at (3, 0, 0) and a modifier of 4, the direction is
    // (0.6, 0.8, 0).
    Vector3 direction = (center - (explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f))).normalized();
    // A body exactly at the lowered centre has no direction, so it is pushed straight up.
    if (direction == Vector3::zero()) direction = Vector3::up();
    AddForce(direction * (explosionForce * scale), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Finite(position)) return;
    // Only the latest target is kept: a second call before the step replaces the first.
    state->hasMovePosition = true;
    state->movePosition = position;
    if (state->body) state->body->activate(true);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    state->hasMoveRotation = true;
    state->moveRotation = rotation.normalized();
    if (state->body) state->body->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* body = state->body.get();
    if (!body || kinematic) return;
    // Velocities are cleared first, so a later wake-up does not resume the old motion.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state->body && !kinematic) state->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state->body && !kinematic && state->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("mass", bodyMass);
    r.Field("drag", linearDrag);
    r.Field("angularDrag", rotationalDrag);
    r.Field("useGravity", gravityOn);
    r.Field("isKinematic", kinematic);
    r.Field("interpolation", interpolationMode);
    r.Field("collisionDetectionMode", detectionMode);
    r.Field("constraints", frozen);
    // Reading fills the fields directly and bypasses the setters, so their checks are repeated
    // here before the world is told. A bad mass fails the read and becomes 1, not the 1e-7 that
    // SetMass uses.
    if (r.IsReading()) {
        if (!(bodyMass > 0) || !std::isfinite(bodyMass)) {
            r.Fail("mass must be > 0");
            bodyMass = 1.0f;
        }
        linearDrag = NonNegative(linearDrag);
        rotationalDrag = NonNegative(rotationalDrag);
        frozen = frozen & RigidbodyConstraints::FreezeAll;
        detail::PhysicsWorld::Get().BodyModeChanged(this);
    }
}

void Rigidbody::OnEnable() {
    detail::PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable() {
    detail::PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::OnDestroy() {
    detail::PhysicsWorld::Get().RemoveBody(this);
}

}  // namespace engine

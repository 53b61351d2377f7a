/*
 * Turns a ground sensor's reading into a velocity that holds the character at its standing height.
 * While grounded, the collider is shortened from below to leave a step gap, and the sensor is
 * recalibrated from the resized shape. Check casts down and stores the velocity that closes the
 * height error in one physics step; SetVelocity adds it to what the caller asks for, so the check
 * has to come first. The grounded flag from one check also decides the collider size at the next
 * resize.
 */
#include "game/player/Mover.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using engine::Vector3;

namespace {

// Collider setters rebuild the physics shape; the controller recalculates every step, so only
// real changes reach the shape.
template <class C>
void SetCenter(C* collider, const Vector3& center) {
    if (!(collider->center() == center)) collider->SetCenter(center);
}

}  // namespace

Mover::Mover() = default;
Mover::~Mover() = default;

void Mover::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("groundStepHeightRatio", groundStepHeightRatio);
    r.Field("colliderHeight", colliderHeight);
    r.Field("colliderThickness", colliderThickness);
    r.Field("colliderOffset", colliderOffset);
    r.Field("sensorType", sensorType);
    r.Field("isInDebugMode", isInDebugMode);
    r.Field("sensorArrayRows", sensorArrayRows);
    r.Field("sensorArrayRayCount", sensorArrayRayCount);
    r.Field("sensorArrayRowsAreOffset", sensorArrayRowsAreOffset);
}

void Mover::Awake() {
    Setup();
    // Setup has to run first, because the sensor is built on the transform and collider it finds.
    sensor = std::make_unique<Sensor>(tr.get(), col.get());
    RecalculateColliderDimensions();
    RecalibrateSensor();
}

void Mover::Setup() {
    tr = transform();
    col = GetComponent<engine::Collider>();
    // The fallback capsule is added before the typed lookups below, so that capsuleCollider finds
    // it too.
    if (!col) col = gameObject()->AddComponent<engine::CapsuleCollider>();
    rig = GetComponent<engine::Rigidbody>();
    if (!rig) rig = gameObject()->AddComponent<engine::Rigidbody>();
    boxCollider = GetComponent<engine::BoxCollider>();
    sphereCollider = GetComponent<engine::SphereCollider>();
    capsuleCollider = GetComponent<engine::CapsuleCollider>();
    // The controller applies its own gravity and the graphic child does the turning.
    rig->SetFreezeRotation(true);
    rig->SetUseGravity(false);
}

engine::Collider* Mover::GetCollider() const {
    return col.get();
}

engine::Rigidbody* Mover::GetRigidbody() const {
    return rig.get();
}

// Raises the bottom of the shape by r * h and leaves its top in place. With no offset, a box of h
// = 2 and r = 0.25 becomes 1.5 tall with its centre at 0.25, so it spans -0.5 to 1 instead of -1
// to 1. In the air or in flight r is 0 and the shape has its full height.
void Mover::RecalculateColliderDimensions() {
    if (!col) {
        Setup();
        if (!col) {
            engine::Debug::LogWarning("There is no coll attached to " + name() + "!");
            return;
        }
    }
    const float r = StepHeightRatio();
    const float h = colliderHeight;
    const float t = colliderThickness;
    if (engine::BoxCollider* box = boxCollider.get()) {
        const Vector3 size(t, h * (1.0f - r), t);
        if (!(box->size() == size)) box->SetSize(size);
        SetCenter(box, colliderOffset * h + Vector3(0, r * h * 0.5f, 0));
    } else if (engine::SphereCollider* sphere = sphereCollider.get()) {
        float radius = h / 2.0f;
        // The centre is taken from the full radius, before it shrinks: h = 2 and r = 0.25 give a
        // centre at 0.25 and a radius of 0.75, which keeps the top at 1.
        SetCenter(sphere, colliderOffset * h + Vector3(0, r * radius, 0));
        radius *= 1.0f - r;
        if (sphere->radius() != radius) sphere->SetRadius(radius);
    } else if (engine::CapsuleCollider* capsule = capsuleCollider.get()) {
        float height = h;
        float radius = t / 2.0f;
        SetCenter(capsule, colliderOffset * h + Vector3(0, r * height * 0.5f, 0));
        height *= 1.0f - r;
        // A capsule cannot be shorter than its two round ends, so the radius is held to half the
        // height: height 0.8 with thickness 1 gives 0.4, not 0.5.
        if (height / 2.0f < radius) radius = height / 2.0f;
        if (capsule->height() != height) capsule->SetHeight(height);
        if (capsule->radius() != radius) capsule->SetRadius(radius);
    }
    // The sensor casts from the collider's centre and limits its radius by the collider's size, so
    // it has to follow each resize.
    if (sensor) RecalibrateSensor();
}

void Mover::RecalibrateSensor() {
    if (!sensor) return;
    sensor->SetCastOrigin(GetColliderCenter());
    sensor->SetCastDirection(Sensor::CastDirection::Down);
    RecalculateSensorLayerMask();
    sensor->castType = sensorType;

    // A thickness of 1 with the modifier 0.8 gives 0.4. The clamps below keep the radius above
    // zero and just under half the shape's height, so a sphere cast starts inside the collider
    // from top to bottom.
    float radius = colliderThickness / 2.0f * sensorRadiusModifier;
    constexpr float safety = 0.001f;
    if (engine::BoxCollider* box = boxCollider.get()) {
        radius = engine::Mathf::Clamp(radius, safety, box->size().y / 2.0f * (1.0f - safety));
    } else if (engine::SphereCollider* sphere = sphereCollider.get()) {
        radius = engine::Mathf::Clamp(radius, safety, sphere->radius() * (1.0f - safety));
    } else if (engine::CapsuleCollider* capsule = capsuleCollider.get()) {
        radius = engine::Mathf::Clamp(radius, safety, capsule->height() / 2.0f * (1.0f - safety));
    }
    // Only the x scale is read, so the lengths here hold for a uniformly scaled character.
    const float scale = tr ? tr->localScale().x : 1.0f;
    sensor->sphereCastRadius = radius * scale;

    const float r = StepHeightRatio();
    // Distance from the collider's centre down to the feet: half the shortened collider plus the
    // step gap. Height 2 and ratio 0.25 give 0.75 + 0.5 = 1.25; ratio 0 gives 1.
    const float length = colliderHeight * (1.0f - r) * 0.5f + colliderHeight * r;
    // The extra 0.1 % lets the cast still reach ground lying exactly at foot level despite
    // rounding: 1.25 becomes 1.25125.
    baseSensorRange = length * (1.0f + safety) * scale;
    sensor->castLength = length * scale;

    sensor->arrayRayCount = sensorArrayRayCount;
    sensor->ArrayRows = sensorArrayRows;
    sensor->offsetArrayRows = sensorArrayRowsAreOffset;
    sensor->calculateRealSurfaceNormal = true;
    sensor->calculateRealDistance = true;
    sensor->isInDebugMode = isInDebugMode;
    // Comes after the ray count, rows and offset are set, so that the layout is built from the new
    // values.
    sensor->RecalibrateRaycastArrayPositions();
    raycastArrayPreviewPositions = sensor->RaycastArrayStartPositions();
}

void Mover::RecalculateSensorLayerMask() {
    const int layer = gameObject()->layer();
    unsigned mask = static_cast<unsigned>(engine::Physics::GetLayerCollisionMask(layer));
    mask &= ~(1u << engine::LayerMask::kIgnoreRaycastLayer);
    if (sensor) sensor->layermask = static_cast<int>(mask);
    // Remembered so that CheckForGround can tell when the object has changed layer and the mask is
    // out of date.
    currentLayer = layer;
}

Vector3 Mover::GetColliderCenter() {
    if (!col) Setup();
    // For the three primitive shapes the bounds centre is the shape's centre; taking it from
    // the shape keeps it right before the physics world has caught up with a resize.
    if (engine::Transform* t = tr.get()) {
        if (engine::BoxCollider* box = boxCollider.get()) return t->TransformPoint(box->center());
        if (engine::SphereCollider* sphere = sphereCollider.get()) return t->TransformPoint(sphere->center());
        if (engine::CapsuleCollider* capsule = capsuleCollider.get())
            return t->TransformPoint(capsule->center());
    }
    // Other collider kinds have no centre to read above, so the physics bounds are used.
    engine::Collider* c = col.get();
    return c != nullptr ? c->bounds().center() : Vector3::zero();
}

void Mover::CheckForGround() {
    if (gameObject()->layer() != currentLayer) RecalculateSensorLayerMask();
    Check();
}

void Mover::Check() {
    // Cleared first, so that a step without ground leaves no old correction for SetVelocity to
    // add.
    currentGroundAdjustmentVelocity = Vector3::zero();
    if (!sensor) return;
    const float scale = tr ? tr->localScale().x : 1.0f;
    sensor->castLength = baseSensorRange;
    // While grounded, the reach grows by one more step gap, 0.5 for height 2 and ratio 0.25, so
    // the character keeps contact when walking down a step. In the air StepHeightRatio() is 0 and
    // nothing is added.
    if (isUsingExtendedSensorRange) sensor->castLength += colliderHeight * scale * StepHeightRatio();
    sensor->Cast();
    if (!sensor->HasDetectedHit()) {
        isGrounded = false;
        return;
    }
    isGrounded = true;
    const float r = isFlying ? 0.0f : groundStepHeightRatio;
    const float target = colliderHeight * scale * (1.0f - r) * 0.5f + colliderHeight * scale * r;
    const float distanceToGo = target - sensor->GetDistance();
    const Vector3 up = tr ? tr->up() : Vector3::up();
    // Closes the whole error in one physics step: target 1.25, measured 1.20 and a step of 0.02 s
    // give 0.05 / 0.02 = 2.5 m/s upward. A distance above the target gives a negative value and
    // pulls the character down.
    currentGroundAdjustmentVelocity = up * (distanceToGo / engine::Time::fixedDeltaTime());
}

void Mover::SetVelocity(const Vector3& velocity) {
    // Replaces the body's whole velocity, so the caller has to include movement, momentum and fall
    // speed each time.
    if (engine::Rigidbody* body = rig.get()) body->SetVelocity(velocity + currentGroundAdjustmentVelocity);
}

void Mover::SetPosition(const Vector3& position) {
    engine::Rigidbody* body = rig.get();
    if (body == nullptr) {
        transform()->SetPosition(position);
        return;
    }
    body->SetPosition(position);
    body->SetVelocity(Vector3::zero());
}

void Mover::SetColliderHeight(float height) {
    if (height == colliderHeight) return;
    colliderHeight = height;
    RecalculateColliderDimensions();
}

void Mover::SetColliderThickness(float thickness) {
    if (thickness == colliderThickness) return;
    // Negative input becomes 0, because widths and radii are derived from this value.
    colliderThickness = std::max(thickness, 0.0f);
    RecalculateColliderDimensions();
}

void Mover::SetStepHeightRatio(float ratio) {
    groundStepHeightRatio = engine::Mathf::Clamp(ratio, 0.0f, 1.0f);
    // The new ratio shows in the collider only while grounded and not flying; otherwise this
    // resize still uses 0.
    RecalculateColliderDimensions();
}

Vector3 Mover::GetGroundNormal() const {
    return sensor ? sensor->GetNormal() : Vector3::zero();
}

Vector3 Mover::GetGroundPoint() const {
    return sensor ? sensor->GetPosition() : Vector3::zero();
}

// Like the normal and the point, this comes from the last cast, not a new one; it is null until
// Awake has built the sensor.
engine::Collider* Mover::GetGroundCollider() const {
    return sensor ? sensor->GetCollider() : nullptr;
}

void Mover::LateUpdate() {
    if (isInDebugMode && sensor) sensor->DrawDebug();
}

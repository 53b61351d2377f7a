/*
 * Probes the surroundings from a local origin along one axis of the transform and keeps the result
 * in fields until the next Cast. Cast clears the old result, moves the ignored colliders to
 * another layer, runs the query chosen by castType and puts the layers back. The three query
 * methods write nothing or little on a miss, so they rely on that reset. The ray array also needs
 * RecalibrateRaycastArrayPositions beforehand, since without start positions it reports no hit.
 */
#include "game/player/Sensor.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/VectorMath.h"

using engine::Vector3;

Sensor::Sensor(engine::Transform* transform, engine::Collider* collider) : tr(transform), col(collider) {
    // Without a collider the ignore list stays empty and ignoreRaycastLayer keeps its default from
    // the header.
    if (collider == nullptr) return;
    ignoreList.emplace_back(collider);
    ignoreRaycastLayer = engine::LayerMask::NameToLayer("Ignore Raycast");
    ignoreListLayers.resize(ignoreList.size());
}

void Sensor::ResetFlags() {
    hasDetectedHit = false;
    hitPosition = Vector3::zero();
    // On a miss the normal faces against the cast: a sensor pointing down reports the transform's
    // up.
    hitNormal = -GetCastDirection();
    hitDistance = 0;
    hitColliders.clear();
    hitTransforms.clear();
}

std::vector<Vector3> Sensor::GetRaycastStartPositions(int rows, int rayCount, bool offsetRows, float radius) {
    std::vector<Vector3> positions;
    GetRaycastStartPositions(rows, rayCount, offsetRows, radius, positions);
    return positions;
}

// With 3 rows and 9 rays the result is 1 + 9 + 18 + 27 = 55 points, on rings at one third, two
// thirds and the whole radius.
void Sensor::GetRaycastStartPositions(int rows, int rayCount, bool offsetRows, float radius,
                                      std::vector<Vector3>& out) {
    out.clear();
    out.push_back(Vector3::zero());
    for (int i = 0; i < rows; ++i) {
        const int count = (i + 1) * rayCount;
        // Guards the division below; a rayCount of 0 leaves just the centre.
        if (count < 1) continue;
        const float step = 360.0f / static_cast<float>(count);
        const float ring = static_cast<float>(i + 1) / static_cast<float>(rows);
        for (int j = 0; j < count; ++j) {
            float angle = static_cast<float>(j) * step;
            // Counting from 0, this turns the first, third and later odd rings. With 9 rays the
            // first ring has a 40 degree step and so starts at 20 degrees.
            if (offsetRows && i % 2 == 0) angle += step / 2.0f;
            const float rad = angle * engine::Mathf::Deg2Rad;
            out.emplace_back(std::cos(rad) * ring * radius, 0.0f, std::sin(rad) * ring * radius);
        }
    }
}

void Sensor::Cast() {
    ResetFlags();
    debugLines.clear();
    arrayDebugLines = 0;
    engine::Transform* t = tr.get();
    if (t == nullptr) return;
    const Vector3 worldDirection = GetCastDirection();
    const Vector3 worldOrigin = t->TransformPoint(origin);

    // Queries read each collider's layer when they run, so parking the own collider on the
    // "Ignore Raycast" layer for the cast keeps the sensor off the character itself.
    if (ignoreListLayers.size() != ignoreList.size()) ignoreListLayers.resize(ignoreList.size());
    // Layers are numbered 0 to 31; with an index outside that range the colliders stay where they
    // are.
    const bool canPark = ignoreRaycastLayer >= 0 && ignoreRaycastLayer < 32;
    for (std::size_t i = 0; i < ignoreList.size(); ++i) {
        if (engine::Collider* c = ignoreList[i].get()) {
            ignoreListLayers[i] = c->gameObject()->layer();
            if (canPark) c->gameObject()->SetLayer(ignoreRaycastLayer);
        }
    }

    switch (castType) {
        case CastType::Raycast:
            CastRay(worldOrigin, worldDirection);
            break;
        case CastType::Spherecast:
            CastSphere(worldOrigin, worldDirection);
            break;
        case CastType::RaycastArray:
            CastRayArray(worldOrigin, worldDirection);
            break;
        default:
            hasDetectedHit = false;
            break;
    }

    // Restores by index what the first loop saved, so nothing between the two loops may return
    // early or change ignoreList, or the colliders would stay parked.
    for (std::size_t i = 0; i < ignoreList.size(); ++i)
        if (engine::Collider* c = ignoreList[i].get()) c->gameObject()->SetLayer(ignoreListLayers[i]);
}

void Sensor::CastRay(const Vector3& from, const Vector3& dir) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, dir, hit, castLength, layermask,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    hasDetectedHit = true;
    hitPosition = hit.point();
    hitNormal = hit.normal();
    hitDistance = hit.distance();
    hitColliders.emplace_back(hit.collider());
    hitTransforms.emplace_back(hit.transform());
}

void Sensor::CastSphere(const Vector3& from, const Vector3& dir) {
    engine::RaycastHit hit;
    // The sphere's front runs one radius ahead of its centre, so the centre travels less: length 1
    // and radius 0.2 give 0.8.
    if (!engine::Physics::SphereCast(from, sphereCastRadius, dir, hit, castLength - sphereCastRadius,
                                     layermask, engine::QueryTriggerInteraction::Ignore))
        return;
    hasDetectedHit = true;
    hitPosition = hit.point();
    hitNormal = hit.normal();
    engine::Collider* hitCollider = hit.collider();
    hitColliders.emplace_back(hitCollider);
    hitTransforms.emplace_back(hit.transform());
    // Adds the radius back to make the value comparable with a ray's: 0.5 travelled becomes 0.7.
    hitDistance = hit.distance() + sphereCastRadius;

    // A contact off to the side lies nearer along the cast than the sphere's front, so this
    // measures to the contact point itself.
    if (calculateRealDistance)
        hitDistance = VectorMath::ExtractDotVector(from - hitPosition, dir).magnitude();

    if (calculateRealSurfaceNormal) {
        // The sphere's contact normal bends around edges; a short ray straight down the cast
        // direction tells the surface's own normal, and a steep or missing one keeps the last.
        const Vector3 unit = dir.normalized();
        engine::RaycastHit surface;
        if (hitCollider != nullptr &&
            hitCollider->Raycast(engine::Ray(hitPosition - unit, dir), surface, 1.5f) &&
            Vector3::Angle(surface.normal(), -dir) < 89.0f) {
            hitNormal = surface.normal();
        } else {
            hitNormal = backupNormal;
        }
        // ResetFlags leaves this field alone, which is what lets a normal carry over to later
        // casts.
        backupNormal = hitNormal;
    }
}

void Sensor::CastRayArray(const Vector3& from, const Vector3& dir) {
    arrayNormals.clear();
    arrayPoints.clear();
    engine::Transform* t = tr.get();
    engine::RaycastHit hit;
    for (const Vector3& start : raycastArrayStartPositions) {
        // The offsets turn with the transform, so the rings tilt along with the character.
        const Vector3 rayStart = from + (t != nullptr ? t->TransformDirection(start) : start);
        if (!engine::Physics::Raycast(rayStart, dir, hit, castLength, layermask,
                                      engine::QueryTriggerInteraction::Ignore))
            continue;
        if (isInDebugMode)
            debugLines.push_back({hit.point(), hit.point() + hit.normal(), engine::Color::red(),
                                  engine::Time::fixedDeltaTime() * 1.01f});
        // Marks where the per-ray lines end, so that DrawDebug can cut off anything added after
        // them.
        arrayDebugLines = debugLines.size();
        hitColliders.emplace_back(hit.collider());
        hitTransforms.emplace_back(hit.transform());
        arrayNormals.push_back(hit.normal());
        arrayPoints.push_back(hit.point());
    }
    hasDetectedHit = !arrayPoints.empty();
    if (!hasDetectedHit) return;

    Vector3 normalSum = Vector3::zero();
    for (const Vector3& n : arrayNormals) normalSum += n;
    const float length = normalSum.magnitude();
    // Opposing normals can cancel out; a near-zero sum gives a zero normal instead of a division
    // by almost nothing.
    hitNormal = length > 0.00001f ? normalSum / length : Vector3::zero();

    Vector3 pointSum = Vector3::zero();
    for (const Vector3& p : arrayPoints) pointSum += p;
    // Averaging softens steps: hits at heights 0 and 0.2 in equal number give 0.1.
    hitPosition = pointSum / static_cast<float>(arrayPoints.size());
    // Only the part along the cast counts, so a sideways shift of the averaged point adds no
    // distance.
    hitDistance = VectorMath::ExtractDotVector(from - hitPosition, dir).magnitude();
}

Vector3 Sensor::GetCastDirection() const {
    engine::Transform* t = tr.get();
    if (t == nullptr) return Vector3::zero();
    switch (direction) {
        case CastDirection::Forward:
            return t->forward();
        case CastDirection::Right:
            return t->right();
        case CastDirection::Up:
            return t->up();
        case CastDirection::Backward:
            return -t->forward();
        case CastDirection::Left:
            return -t->right();
        case CastDirection::Down:
            return -t->up();
    }
    return Vector3::zero();
}

engine::Collider* Sensor::GetCollider() const {
    // In hit order: for the array the centre ray is tried first, so its collider wins whenever it
    // hits something.
    return hitColliders.empty() ? nullptr : hitColliders.front().get();
}

engine::Transform* Sensor::GetTransform() const {
    return hitTransforms.empty() ? nullptr : hitTransforms.front().get();
}

// Kept in local space, so the origin follows the transform when it later moves or turns.
void Sensor::SetCastOrigin(const Vector3& worldPoint) {
    if (engine::Transform* t = tr.get()) origin = t->InverseTransformPoint(worldPoint);
}

void Sensor::SetCastDirection(CastDirection value) {
    if (tr) direction = value;
}

void Sensor::RecalibrateRaycastArrayPositions() {
    // The mover recalibrates every step; the positions change only with the array's settings.
    const ArrayShape shape{ArrayRows, arrayRayCount, offsetArrayRows, sphereCastRadius};
    if (shape == arrayShape && !raycastArrayStartPositions.empty()) return;
    arrayShape = shape;
    // The outer ring uses sphereCastRadius, so changing that value affects the array as well as
    // the sphere cast.
    GetRaycastStartPositions(ArrayRows, arrayRayCount, offsetArrayRows, sphereCastRadius,
                             raycastArrayStartPositions);
}

// May run many times per cast without the list growing: after a hit it holds the array's lines
// plus three, the normal and a two-line cross.
void Sensor::DrawDebug() {
    // The array's per-ray normals were recorded by the cast; the summary lines are redrawn.
    debugLines.resize(arrayDebugLines);
    if (!hasDetectedHit) return;
    const float duration = engine::Time::deltaTime();
    const float marker = 0.2f;
    debugLines.push_back({hitPosition, hitPosition + hitNormal, engine::Color::red(), duration});
    debugLines.push_back({hitPosition + Vector3(-marker, 0, 0), hitPosition + Vector3(marker, 0, 0),
                          engine::Color::green(), duration});
    debugLines.push_back({hitPosition + Vector3(0, 0, -marker), hitPosition + Vector3(0, 0, marker),
                          engine::Color::green(), duration});
}

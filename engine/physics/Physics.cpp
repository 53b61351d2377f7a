/*
 * Forwards the static physics API to one shared PhysicsWorld, which holds the settings and does
 * the stepping and query work. Added here are the argument checks, the turning of rays and
 * segments into origin, direction and distance, and the form of the result: a bool with or without
 * a hit, a new vector, or the caller's own vector. Layer masks and the trigger rule go through to
 * the world untouched. Since no settings are kept per caller, a change made by one caller affects
 * all later steps and queries.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

detail::PhysicsWorld& World() {
    return detail::PhysicsWorld::Get();
}

// Guards the layer matrix functions: 0 and 31 pass, while -1 and 32 are refused with an error line
// that names the calling function through `what`.
bool ValidLayer(int layer, const char* what) {
    if (layer >= 0 && layer < LayerMask::kLayerCount) return true;
    Debug::LogError(std::string("[Physics] ") + what + ": layer " + std::to_string(layer) +
                    " is not in 0..31");
    return false;
}

}  // namespace

Vector3 Physics::gravity() {
    return World().gravity;
}

void Physics::SetGravity(const Vector3& value) {
    // One NaN or infinite component rejects the whole vector without a message, and the earlier
    // gravity stays. Such a value would otherwise spread into the velocity and position of the
    // bodies it accelerates.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) return;
    World().SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    World().queriesHitTriggers = value;
}

bool Physics::autoSimulation() {
    return World().autoSimulation;
}

void Physics::SetAutoSimulation(bool value) {
    World().autoSimulation = value;
}

void Physics::Simulate(float step) {
    World().Simulate(step);
}

void Physics::SyncTransforms() {
    World().Sync();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1, "IgnoreLayerCollision") || !ValidLayer(layer2, "IgnoreLayerCollision")) return;
    // The world stores whether a pair collides, while this API speaks of ignoring, hence the
    // negation here and in GetIgnoreLayerCollision: ignore = true is stored as false.
    World().SetLayerCollision(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A bad layer answers false, just like a pair that does collide, so only the error line tells
    // the two apart. The || stops at the first bad layer, so one call logs at most one line.
    if (!ValidLayer(layer1, "GetIgnoreLayerCollision") || !ValidLayer(layer2, "GetIgnoreLayerCollision"))
        return false;
    return !World().LayersCollide(layer1, layer2);
}

int Physics::GetLayerCollisionMask(int layer) {
    if (!ValidLayer(layer, "GetLayerCollisionMask")) return 0;
    // The row is a bit pattern, not a quantity: with bit 31 set the int is negative, and a layer
    // that collides with all 32 layers gives -1, which equals AllLayers. Test single bits rather
    // than comparing with > 0.
    return static_cast<int>(World().LayerRow(layer));
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore) {
    // A null or repeated collider is a caller's mistake and is logged, whereas a collider that is
    // outside the world is passed over silently below.
    if (!collider1 || !collider2 || collider1 == collider2) {
        Debug::LogError("[Physics] IgnoreCollision needs two different colliders");
        return;
    }
    // Forgotten when either leaves the world, so only colliders in it are remembered.
    if (ignore && (!World().InWorld(collider1) || !World().InWorld(collider2))) return;
    // Ending an ignore is not held to the world check above, so ignore = false gets here even when
    // a collider has left the world.
    World().SetIgnoreCollision(collider1, collider2, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* collider1, const Collider* collider2) {
    // Null gives a quiet false here, unlike in IgnoreCollision, and the && keeps null pointers
    // from reaching the world.
    return collider1 && collider2 && World().IsIgnored(collider1, collider2);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    return World().Raycast(origin, direction, maxDistance, layerMask, queryTriggerInteraction, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction queryTriggerInteraction) {
    // Passing nullptr for the hit asks for the yes or no answer alone.
    return World().Raycast(origin, direction, maxDistance, layerMask, queryTriggerInteraction, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction queryTriggerInteraction) {
    // Ray has already normalised its direction, so this one is of unit length or zero; the
    // overloads that take a vector pass it on as given.
    return World().Raycast(ray.origin(), ray.direction(), maxDistance, layerMask, queryTriggerInteraction,
                           &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction queryTriggerInteraction) {
    std::vector<RaycastHit> hits;
    World().RaycastAll(origin, direction, maxDistance, layerMask, queryTriggerInteraction, hits);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction queryTriggerInteraction) {
    return RaycastAll(ray.origin(), ray.direction(), maxDistance, layerMask, queryTriggerInteraction);
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction,
                             std::vector<RaycastHit>& results, float maxDistance, int layerMask,
                             QueryTriggerInteraction queryTriggerInteraction) {
    World().RaycastAll(origin, direction, maxDistance, layerMask, queryTriggerInteraction, results);
    // The count is simply the size of the vector, so it is right only because the vector is
    // emptied before the hits go in; leftovers from an earlier call would be counted too.
    return static_cast<int>(results.size());
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction queryTriggerInteraction) {
    // The segment becomes a ray whose reach is its own length: from (0, 0, 0) to (0, 3, 4) the
    // limit is 5, so colliders beyond `end` are not reported. When start equals end the direction
    // is zero and nothing is hit.
    const Vector3 d = end - start;
    return World().Raycast(start, d, d.magnitude(), layerMask, queryTriggerInteraction, &hit);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction queryTriggerInteraction) {
    const Vector3 d = end - start;
    return World().Raycast(start, d, d.magnitude(), layerMask, queryTriggerInteraction, nullptr);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    return World().SphereCast(origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction,
                              &hit);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction queryTriggerInteraction) {
    return World().SphereCast(ray.origin(), radius, ray.direction(), maxDistance, layerMask,
                              queryTriggerInteraction, &hit);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction,
                         const ColliderFilter& skip) {
    // The filter is passed by address and applied during the search, so a skipped collider does
    // not hide one behind it: with A at 2 skipped and B at 5 let through, the hit is B.
    return World().SphereCast(origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction,
                              &hit, &skip);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction queryTriggerInteraction) {
    std::vector<RaycastHit> hits;
    World().SphereCastAll(origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction, hits);
    return hits;
}

int Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                std::vector<RaycastHit>& results, float maxDistance, int layerMask,
                                QueryTriggerInteraction queryTriggerInteraction) {
    World().SphereCastAll(origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction,
                          results);
    return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction queryTriggerInteraction) {
    std::vector<Collider*> found;
    // One world function serves both shapes: spheres pass zero half extents and no rotation, boxes
    // pass radius 0. The bool before the result vector is false where the full list is wanted and
    // true in the Check functions, which need only know whether anything was found.
    World().Overlap(center, radius, Vector3::zero(), Quaternion::identity(), layerMask,
                    queryTriggerInteraction, false, found);
    return found;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    World().Overlap(center, radius, Vector3::zero(), Quaternion::identity(), layerMask,
                    queryTriggerInteraction, false, results);
    return static_cast<int>(results.size());
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask,
                          QueryTriggerInteraction queryTriggerInteraction) {
    // Kept between calls so that its storage is reused. It is shared by all callers of this
    // function, so two calls must not overlap in time.
    static std::vector<Collider*> found;
    World().Overlap(position, radius, Vector3::zero(), Quaternion::identity(), layerMask,
                    queryTriggerInteraction, true, found);
    // The answer has to be taken before the clear, which keeps the storage but drops the pointers,
    // so none outlives its collider here.
    const bool any = !found.empty();
    found.clear();
    return any;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction queryTriggerInteraction) {
    std::vector<Collider*> found;
    // A box without extents would reach Overlap with the same radius and extents as a sphere of
    // radius 0, so it is answered here as touching nothing.
    if (halfExtents == Vector3::zero()) return found;
    World().Overlap(center, 0, halfExtents, orientation, layerMask, queryTriggerInteraction, false, found);
    return found;
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction queryTriggerInteraction) {
    // Same rule as in OverlapBox, so the two agree on an empty box.
    if (halfExtents == Vector3::zero()) return false;
    static std::vector<Collider*> found;
    World().Overlap(center, 0, halfExtents, orientation, layerMask, queryTriggerInteraction, true, found);
    const bool any = !found.empty();
    found.clear();
    return any;
}

}  // namespace engine

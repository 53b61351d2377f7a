// The physics world's settings and queries: gravity, the layer collision matrix, ray, sphere and
// overlap queries, and stepping the simulation by hand.
#pragma once

#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ColliderFilter.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// All loaded scenes share one physics world (objects kept across scene loads meet the new scene's
// colliders). With autoSimulation on, the frame loop steps it once per fixed step (after
// FixedUpdate and the fixed-step routines) and then sends trigger and contact messages (see
// Collider.h). Loop::Reset empties the world and restores every setting below to its default.
//
// Queries see every transform change made since the last step (moved colliders are brought up to
// date first). Layer masks are read against each collider's object's layer at the time of the
// query. A ray (or sphere) that starts inside a convex collider does not hit it, except that a
// sphere cast starting in overlap reports the overlapped collider at distance 0 with point
// (0, 0, 0) and normal -direction. maxDistance may be Mathf::Infinity. A zero direction hits
// nothing.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // [m/s^2]; (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void SetGravity(const Vector3& value);
    // What QueryTriggerInteraction::UseGlobal means; true by default.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // True by default; false leaves stepping to Simulate.
    static bool autoSimulation();
    static void SetAutoSimulation(bool value);

    // One step of `step` seconds (> 0), then the trigger and contact messages of that step.
    static void Simulate(float step);
    // Brings bodies and colliders up to date with their transforms now (queries and steps do it
    // themselves).
    static void SyncTransforms();

    // The layer collision matrix: whether colliders on the two layers (0..31) touch. All pairs
    // touch by default.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The layers `layer` collides with (bit i = layer i), the whole row of the matrix at once; 0
    // for a layer out of range (logged).
    static int GetLayerCollisionMask(int layer);
    // Two particular colliders pass through each other (and send no messages). For colliders of a
    // compound body this applies to the whole body against the other collider. Forgotten when
    // either collider leaves the world.
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* collider1, const Collider* collider2);

    // ---- rays ----
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray crosses (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // As RaycastAll into `results` (cleared first; its storage is reused, so warm calls do not
    // allocate); returns the number of hits.
    static int RaycastNonAlloc(
        const Vector3& origin, const Vector3& direction, std::vector<RaycastHit>& results,
        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // The segment from start to end.
    static bool Linecast(
        const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(
        const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    // ---- sphere casts: a sphere of `radius` swept from `origin` along `direction` ----
    static bool SphereCast(
        const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(
        const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // The nearest hit among the colliders `skip` lets through: what a caller that would take the
    // nearest of SphereCastAll's hits after dropping some gets, without collecting the others.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction,
                           const ColliderFilter& skip);
    static std::vector<RaycastHit> SphereCastAll(
        const Vector3& origin, float radius, const Vector3& direction, float maxDistance = Mathf::Infinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(
        const Vector3& origin, float radius, const Vector3& direction, std::vector<RaycastHit>& results,
        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);

    // ---- overlaps (touching counts) ----
    // Colliders overlapping the sphere, in world order, each once.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(
        const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(
        const Vector3& position, float radius, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    // A box of half extents `halfExtents` [m] turned by `orientation`.
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion::identity(), int layerMask = AllLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion::identity(), int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction queryTriggerInteraction = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine

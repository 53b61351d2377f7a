// Internal to engine/physics: the one Bullet dynamics world behind Physics, Rigidbody and the
// colliders, with the per-component Bullet state, the step and the queries; its contact pairs and
// messages are a ContactPairs.
// Only engine/physics .cpp files include this (it pulls in Bullet).
#pragma once

// Bullet's inline btBoxShape::getPlane reads a vector it has not set on some paths; GCC sees it
// when the box subclass below is compiled here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderFilter.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactPairs.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::detail {

class PhysicsWorld;

// What a Bullet collision object stands for (its user pointer). Bullet's callbacks reach the
// world through it too, so they need no global.
enum class PhysKind : unsigned char {
    Static,     // a collider without a body
    Satellite,  // a trigger or non-convex mesh under a body, moved along with it
    Body        // a Rigidbody with its compound of solid colliders
};
struct PhysObject {
    PhysKind kind = PhysKind::Static;
    Collider* collider = nullptr;   // Static, Satellite
    Rigidbody* body = nullptr;      // the owner (Satellite) or the body itself (Body)
    PhysicsWorld* world = nullptr;  // the world the object is in
};

inline PhysObject* PhysOf(const btCollisionObject* object) {
    return object ? static_cast<PhysObject*>(object->getUserPointer()) : nullptr;
}
inline bool IsTriggerObject(const PhysObject& p) {
    return p.kind != PhysKind::Body && p.collider->isTrigger();
}

// Two poses equal up to float noise: nothing to move.
inline bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

// Bullet's box and capsule cannot change size through their public API; replacing the shape
// would drop the object's contact pairs, so these resize in place.
class ResizableBox : public btBoxShape {
public:
    ResizableBox() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void Resize(const btVector3& halfExtents);
};
class ResizableCapsule : public btCapsuleShape {
public:
    ResizableCapsule() : btCapsuleShape(0.5f, 1.0f) {}
    void Resize(btScalar radius, btScalar halfHeight, int axis);
};

struct ColliderState {
    int worldIndex = -1;    // in PhysicsWorld::colliders; -1 when out of the world
    int pendingIndex = -1;  // in PhysicsWorld::pending; -1 when not waiting for the next sync
    // Kept until the hierarchy changes (a body comes or goes, a parent changes), not per move.
    Rigidbody* owner = nullptr;
    bool needsResolve = true;  // find the owning body again
    bool shapeDirty = true;    // rebuild or resize the shape
    bool placed = false;       // in Bullet as a static object, a satellite or a compound child
    ShapeKind kind = ShapeKind::None;
    ShapeGeometry geometry;  // as last built
    // Triangle-mesh storage the Bullet mesh points into (declared before the shape, which is
    // destroyed first; the object goes before both).
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::vector<Vector3> frameVertices;  // mesh vertices in the shape frame (closest points)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Static or Satellite
    PhysObject phys;
    int childIndex = -1;  // in the owner's compound
    btTransform shapeWorld = btTransform::getIdentity();
    btTransform localInBody = btTransform::getIdentity();
    std::uint64_t seenVersion = 0;
    Vector3 seenScale = Vector3::zero();
    float volume = 0;
    bool warnedDynamicMesh = false;
    bool failed = false;  // the geometry gave no shape (said once, tried again when it changes)
};

struct BodyState {
    int worldIndex = -1;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Collider*> children;  // parallel to the compound's children; null: placeholder
    std::vector<Collider*> satellites;
    PhysObject phys;
    Vector3 com = Vector3::zero();  // transform frame, unscaled
    bool comSet = false;
    bool massDirty = true;
    bool massListed = false;  // on PhysicsWorld::massDirtyBodies
    std::uint64_t seenVersion = 0;
    float dampingStep = 0;  // the step the damping factors were converted for

    // Collected until the next step.
    Vector3 force = Vector3::zero();           // [N] (accelerations already times mass)
    Vector3 velocityChange = Vector3::zero();  // [m/s]
    Vector3 torque = Vector3::zero();          // [N m]
    Vector3 angularImpulse = Vector3::zero();  // [N m s]
    Vector3 angularChange = Vector3::zero();   // [rad/s]
    Vector3 angularAcceleration = Vector3::zero();
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition = Vector3::zero();
    Quaternion moveRotation = Quaternion::identity();
    bool movedThisStep = false;
    bool activeBeforeStep = false;

    // Kept while out of the world.
    Vector3 velocity = Vector3::zero();
    Vector3 angularVelocity = Vector3::zero();
};

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    // ---- settings ----
    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);
    bool queriesHitTriggers = true;
    bool autoSimulation = true;
    void SetGravity(const Vector3& value);
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerMatrix[a] >> b) & 1u; }
    std::uint32_t LayerRow(int a) const { return layerMatrix[a]; }
    void SetIgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    // ---- membership (from the components' lifecycle) ----
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderDestroyed(Collider* c);
    void ColliderRebuild(Collider* c);  // trigger flag or mesh changed: take it out of Bullet and place again
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void BodyModeChanged(Rigidbody* rb);  // kinematic or collision detection switched
    void ApplyBodySettings(Rigidbody* rb);
    void ApplyMassProperties(Rigidbody* rb);
    Rigidbody* FindOwner(const Collider* c) const;
    bool InWorld(const Collider* c) const;
    // The body the collider belongs to now (as last resolved), or none.
    Rigidbody* OwnerOf(const Collider* c) const { return c->state->owner; }
    // The resolved owner is still the one the hierarchy gives (no change waits for a sync).
    bool OwnerCurrent(const Collider* c) const;
    void ShapeChanged(Collider* c);  // size, centre or mesh: rebuilt or resized at the next sync
    void MarkMassDirty(Rigidbody* rb);

    // ---- running ----
    // Brings Bullet up to date with what changed since the last sync: the watched transforms that
    // moved, the colliders waiting for an owner or a shape, the bodies whose mass changed. Nothing
    // else is visited, so a sync with nothing changed costs next to nothing.
    void Sync();
    void Simulate(float step);

    // ---- queries (each syncs first) ----
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                 QueryTriggerInteraction qti, RaycastHit* hit);
    void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                    QueryTriggerInteraction qti, std::vector<RaycastHit>& out);
    // The nearest hit; colliders `skip` lets through are not there for it.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                    int mask, QueryTriggerInteraction qti, RaycastHit* hit,
                    const ColliderFilter* skip = nullptr);
    void SphereCastAll(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                       int mask, QueryTriggerInteraction qti, std::vector<RaycastHit>& out);
    // Colliders overlapping a sphere (boxHalf zero) or a box; stops at the first when `first`.
    void Overlap(const Vector3& center, float radius, const Vector3& boxHalf, const Quaternion& orientation,
                 int mask, QueryTriggerInteraction qti, bool first, std::vector<Collider*>& out);
    bool RaycastCollider(const Collider* c, const Vector3& origin, const Vector3& direction,
                         float maxDistance, RaycastHit& hit);
    Vector3 ClosestPoint(const Collider* c, const Vector3& position);

    // ---- the rules of the callbacks, the queries and the contacts (PhysicsCallbacks.cpp) ----
    bool ShouldPair(const PhysObject& a, const PhysObject& b) const;
    bool ShouldCollideNow(const btCollisionObject* a, const btCollisionObject* b) const;
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool PassesQuery(const Collider* c, int mask, bool hitTriggers) const;
    bool PassesQuery(const Collider* c, int mask, bool hitTriggers, const ColliderFilter* skip) const {
        return PassesQuery(c, mask, hitTriggers) && !(skip && skip->Skips(*c));
    }
    int BodyLayerBits(const Rigidbody* rb) const;
    // Whether any collider of the body passes the query and is not skipped.
    bool BodyPassesQuery(const Rigidbody* rb, int mask, bool hitTriggers, const ColliderFilter* skip) const;
    bool HitsTriggers(QueryTriggerInteraction qti) const {
        return qti == QueryTriggerInteraction::Collide ||
               (qti == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }

    // One hit of a query before it becomes a RaycastHit.
    struct RawHit {
        Collider* collider;
        float distance;
        btVector3 point, normal;
        int triangle;
    };

    // Loop::Reset: empties the world and restores the settings.
    void Reset();

private:
    PhysicsWorld();
    void EnsureWorld();
    void DestroyWorld();
    bool inFrameForMessages() const;

    // Sync parts.
    void SyncBody(Rigidbody* rb);
    void SyncCollider(Collider* c);
    void SyncMoved();
    void MarkPending(Collider* c);
    void LeavePending(Collider* c);
    void ResolveBelow(const Transform* t);
    void Unplace(Collider* c);
    void Place(Collider* c, const ShapeGeometry& g);
    void UpdateChildPlacement(Collider* c, bool resized);
    // Shapes and mass (PhysicsShapes.cpp).
    bool BuildShape(Collider* c, const ShapeGeometry& g);
    void RecomputeMass(Rigidbody* rb);
    btTransform BodyFrame(const Rigidbody* rb) const;  // from the transform and centre of mass
    void TeleportBody(Rigidbody* rb, const btTransform& frame);
    void AddBodyToBullet(Rigidbody* rb);
    void RemoveBodyFromBullet(Rigidbody* rb);
    void AddObjectToBullet(ColliderState& st);
    void RemoveObjectFromBullet(btCollisionObject* obj);
    void WakeTouching(btCollisionObject* obj);
    void UpdateAabb(btCollisionObject* obj);  // objects out of Bullet are skipped
    void MoveSatellites(Rigidbody* rb);

    // Step parts.
    void PreStep(float step);
    void PostStep();
    void WriteBodyTransform(Rigidbody* rb);

    // Queries (PhysicsQueries.cpp).
    float Reach(const Vector3& origin, float maxDistance) const;
    void OverlapNow(const Vector3& center, float radius, const Vector3& boxHalf,
                    const Quaternion& orientation, int mask, bool hitTriggers, bool first,
                    std::vector<Collider*>& out, const ColliderFilter* skip = nullptr);
    bool SweepSphere(const Vector3& origin, float radius, const Vector3& direction, float maxDistance,
                     int mask, QueryTriggerInteraction qti, RaycastHit* hit, std::vector<RaycastHit>* all,
                     const ColliderFilter* skip = nullptr);
    bool RayQueryRun(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                     QueryTriggerInteraction qti, RaycastHit* hit, std::vector<RaycastHit>* all,
                     const ColliderFilter* skip = nullptr);
    void RawHitsToResults(std::vector<RaycastHit>& out);

    // Bullet's callbacks (PhysicsCallbacks.cpp), on the newly made Bullet world.
    void InstallCallbacks();

    // ---- Bullet ----
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> pairFilter;
    std::unique_ptr<btSphereShape> placeholderShape;
    // Reused query shapes and object.
    std::unique_ptr<btSphereShape> querySphere;
    std::unique_ptr<ResizableBox> queryBox;
    std::unique_ptr<btCollisionObject> queryObject;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> pending;  // needsResolve or shapeDirty, in the world
    std::vector<Rigidbody*> massDirtyBodies;
    std::uint32_t layerMatrix[32];

    ContactPairs contacts{*this};
    std::unordered_set<std::uint64_t> ignoredPairs;  // instance-id keys
    bool simulating = false;
    std::vector<RawHit> rawHits;
    std::vector<Collider*> overlapScratch;
};

std::uint64_t PairKey(const Collider* a, const Collider* b);
// LayerMask's game layer names go back to none (with the other settings, at Loop::Reset).
void ResetGameLayerNames();

}  // namespace engine::detail

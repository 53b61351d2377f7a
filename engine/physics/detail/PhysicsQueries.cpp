// The ray, sphere-sweep and overlap queries of the physics world, and the queries against one
// collider.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

// Both infinities and NaN are refused, as a coordinate like that would carry through into the
// bounds and fractions Bullet works out.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Convex meshes are left out, so hits on them report triangle -1.
bool IsTriangleMesh(const Collider* c) {
    auto* mesh = ObjectCast<MeshCollider>(c);
    return mesh && !mesh->convex();
}

// The broadphase-level filter shared by all queries: a compound body passes when any of its
// colliders could (each is checked again when hit).
bool ProxyPasses(const PhysicsWorld& w, const btBroadphaseProxy* proxy, int mask, bool triggers,
                 const ColliderFilter* skip) {
    const PhysObject* p = PhysOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!p) return false;
    if (p->kind != PhysKind::Body) return w.PassesQuery(p->collider, mask, triggers, skip);
    // Without a skip filter the union of layers is enough for this coarse test. With one, some
    // single child has to pass both the mask and the filter, so the children are tested one by
    // one.
    if (!skip) return (w.BodyLayerBits(p->body) & mask) != 0;
    return w.BodyPassesQuery(p->body, mask, triggers, skip);
}

Collider* HitCollider(const PhysicsWorld& w, const btCollisionObject* object,
                      const btCollisionWorld::LocalShapeInfo* info) {
    const PhysObject* p = PhysOf(object);
    if (!p) return nullptr;
    // For a compound, Bullet puts the child index in m_triangleIndex. For other objects that field
    // can be a real triangle number, so -1 is passed instead.
    return w.ColliderOf(object, p->kind == PhysKind::Body && info ? info->m_triangleIndex : -1);
}

// Works in two ways. Without a list it keeps the nearest hit and shortens the ray as it goes; with
// one it stores each accepted hit and leaves the ray at full length.
struct RayQuery : btCollisionWorld::RayResultCallback {
    RayQuery(const PhysicsWorld& world, int layerMask, bool hitTriggers, float rayLength,
             const btVector3& rayFrom, const btVector3& rayTo, std::vector<PhysicsWorld::RawHit>* allHits,
             const ColliderFilter* skipped)
        : w(world),
          mask(layerMask),
          triggers(hitTriggers),
          length(rayLength),
          from(rayFrom),
          to(rayTo),
          all(allHits),
          skip(skipped) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyPasses(w, proxy, mask, triggers, skip);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(w, r.m_collisionObject, r.m_localShapeInfo);
        // Returning the current fraction unchanged rejects the hit without shortening the ray, so
        // a filtered collider does not hide one behind it.
        if (!w.PassesQuery(c, mask, triggers, skip)) return m_closestHitFraction;
        // Bullet says whether the normal is already in world space; if not, the object's rotation
        // is applied.
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int triangle =
            IsTriangleMesh(c) && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // The fraction runs over the whole segment: 0.25 of a 40 unit ray is distance 10, at the
        // point a quarter of the way along.
        const PhysicsWorld::RawHit hit{c, r.m_hitFraction * length, from.lerp(to, r.m_hitFraction), normal,
                                       triangle};
        // Leaving the fraction alone lets hits further along still be reported. Duplicates of a
        // mesh are sorted out in RawHitsToResults.
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;
        }
        // From here on Bullet can discard what lies beyond this hit, so the last one stored in
        // best is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = hit;
        return r.m_hitFraction;
    }

    const PhysicsWorld& w;
    int mask;
    bool triggers;
    float length;
    btVector3 from, to;
    std::vector<PhysicsWorld::RawHit>* all;
    const ColliderFilter* skip;
    // A null collider after the test means nothing was accepted.
    PhysicsWorld::RawHit best{nullptr, 0, btVector3(0, 0, 0), btVector3(0, 0, 0), -1};
};

// Same two ways of collecting as RayQuery, for a moving shape. It keeps a reference to the
// excluded list, which must live and stay unchanged while the sweep runs.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    SweepQuery(const PhysicsWorld& world, int layerMask, bool hitTriggers, float sweepLength,
               const std::vector<Collider*>& overlapping, std::vector<PhysicsWorld::RawHit>* allHits,
               const ColliderFilter* skipped)
        : w(world),
          mask(layerMask),
          triggers(hitTriggers),
          length(sweepLength),
          excluded(overlapping),
          all(allHits),
          skip(skipped) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ProxyPasses(w, proxy, mask, triggers, skip);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = HitCollider(w, r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!w.PassesQuery(c, mask, triggers, skip)) return m_closestHitFraction;
        // These colliders already overlap the sphere at its start and SweepSphere reports them at
        // distance 0, so a second hit here would be a duplicate.
        if (std::find(excluded.begin(), excluded.end(), c) != excluded.end()) return m_closestHitFraction;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const int triangle =
            IsTriangleMesh(c) && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // m_hitPointLocal is in world space for sweeps.
        const PhysicsWorld::RawHit hit{c, r.m_hitFraction * length, r.m_hitPointLocal, normal, triangle};
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;
        }
        // Shrinks the sweep to this hit, so later results can just be nearer.
        m_closestHitFraction = r.m_hitFraction;
        best = hit;
        return r.m_hitFraction;
    }

    const PhysicsWorld& w;
    int mask;
    bool triggers;
    float length;
    const std::vector<Collider*>& excluded;
    std::vector<PhysicsWorld::RawHit>* all;
    const ColliderFilter* skip;
    PhysicsWorld::RawHit best{nullptr, 0, btVector3(0, 0, 0), btVector3(0, 0, 0), -1};
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    OverlapQuery(const PhysicsWorld& world, const btCollisionObject* query, int layerMask, bool hitTriggers,
                 bool firstOnly, std::vector<Collider*>& results, const ColliderFilter* skipped)
        : w(world),
          self(query),
          mask(layerMask),
          triggers(hitTriggers),
          first(firstOnly),
          out(results),
          skip(skipped) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once one collider is found, the remaining objects are turned away before any shape test.
        // This expects out to be empty when the query starts.
        if (first && !out.empty()) return false;
        return ProxyPasses(w, proxy, mask, triggers, skip);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where the shapes are close but apart; a positive distance is
        // such a gap, and 0 counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the query's own side is
        // identified first and the index is taken from the opposite one.
        const bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* object = (selfFirst ? w1 : w0)->getCollisionObject();
        const int index = selfFirst ? index1 : index0;
        const PhysObject* p = PhysOf(object);
        if (!p) return 0;
        Collider* c = w.ColliderOf(object, p->kind == PhysKind::Body ? index : -1);
        if (!w.PassesQuery(c, mask, triggers, skip)) return 0;
        // Further points of the same object can arrive after needsCollision let it through, so the
        // limit is checked here too.
        if (first && !out.empty()) return 0;
        // One collider can give several contact points but is listed once.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }

    const PhysicsWorld& w;
    const btCollisionObject* self;
    int mask;
    bool triggers;
    bool first;
    std::vector<Collider*>& out;
    const ColliderFilter* skip;
};

// A ray against one shape: the nearest hit, nothing filtered.
struct SingleRay : btCollisionWorld::RayResultCallback {
    // The ray shrinks with each hit, so the fields end up describing the nearest one. basis must
    // be set before the test, as it turns local normals into world space.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
    btMatrix3x3 basis;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

}  // namespace

float PhysicsWorld::Reach(const Vector3& origin, float maxDistance) const {
    // Zero tells the callers that there is nothing to hit.
    if (!world || world->getNumCollisionObjects() == 0) return 0;
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBullet(origin);
    // Takes the farther face on each axis, which also holds for an origin outside the bounds. From
    // the centre of bounds reaching 10 each way, the corner is about 17.32 away, so an infinite
    // distance becomes about 18.32; the extra unit keeps the end clear of the corner. A shorter
    // maxDistance is used as it is.
    const btVector3 far(std::max(std::fabs(o.x() - lo.x()), std::fabs(o.x() - hi.x())),
                        std::max(std::fabs(o.y() - lo.y()), std::fabs(o.y() - hi.y())),
                        std::max(std::fabs(o.z() - lo.z()), std::fabs(o.z() - hi.z())));
    // Bullet casts segments; the furthest corner of the world bounds is as far as anything can be.
    return std::min(maxDistance, far.length() + 1.0f);
}

void PhysicsWorld::RawHitsToResults(std::vector<RaycastHit>& out) {
    // One hit per collider (a mesh may report several triangles), nearest first.
    std::sort(rawHits.begin(), rawHits.end(), [](const RawHit& a, const RawHit& b) {
        // Groups the hits by collider with the nearest first, so unique keeps the nearest of each.
        // Hits 7 at 5.0, 3 at 2.0 and 7 at 4.0 become 3 at 2.0, 7 at 4.0, 7 at 5.0, and the last
        // is removed.
        if (a.collider != b.collider) return a.collider->GetInstanceID() < b.collider->GetInstanceID();
        return a.distance < b.distance;
    });
    rawHits.erase(std::unique(rawHits.begin(), rawHits.end(),
                              [](const RawHit& a, const RawHit& b) { return a.collider == b.collider; }),
                  rawHits.end());
    // Second sort for the caller's order. Equal distances, common among starting overlaps at 0,
    // fall back to the instance id so the order is repeatable.
    std::sort(rawHits.begin(), rawHits.end(), [](const RawHit& a, const RawHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    out.clear();
    for (const RawHit& h : rawHits) {
        RaycastHit& hit = out.emplace_back();
        // A zero normal is passed on as it is, since normalizing it would divide by zero.
        hit.Set(h.collider, ToEngine(h.point),
                ToEngine(h.normal.fuzzyZero() ? h.normal : h.normal.normalized()), h.distance, h.triangle);
    }
    // rawHits is shared by the queries; emptying it keeps its storage for the next one.
    rawHits.clear();
}

bool PhysicsWorld::RayQueryRun(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                               QueryTriggerInteraction qti, RaycastHit* hit, std::vector<RaycastHit>* all,
                               const ColliderFilter* skip) {
    EnsureWorld();
    Sync();
    // Cleared before the early returns, so a refused query leaves an empty list and not old
    // results.
    if (all) all->clear();
    const Vector3 dir = direction.normalized();
    // Written as !(maxDistance > 0) so that NaN is refused along with zero and negatives. Infinity
    // passes and is cut down by Reach.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !Finite(origin)) return false;
    const float length = Reach(origin, maxDistance);
    if (!(length > 0)) return false;
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
    rawHits.clear();
    // Passing a list switches the query to collecting; otherwise query.best holds the answer.
    RayQuery query(*this, mask, HitsTriggers(qti), length, from, to, all ? &rawHits : nullptr, skip);
    world->rayTest(from, to, query);
    if (all) {
        RawHitsToResults(*all);
        return !all->empty();
    }
    // On a miss, hit is left untouched. On success it may be null when the caller just wants a yes
    // or no.
    if (!query.best.collider) return false;
    if (hit)
        hit->Set(query.best.collider, ToEngine(query.best.point), ToEngine(query.best.normal.normalized()),
                 query.best.distance, query.best.triangle);
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                           QueryTriggerInteraction qti, RaycastHit* hit) {
    return RayQueryRun(origin, direction, maxDistance, mask, qti, hit, nullptr);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int mask,
                              QueryTriggerInteraction qti, std::vector<RaycastHit>& out) {
    RayQueryRun(origin, direction, maxDistance, mask, qti, nullptr, &out);
}

// Appends to out and checks nothing: callers bring the world up to date, validate the numbers and
// clear the list first.
void PhysicsWorld::OverlapNow(const Vector3& center, float radius, const Vector3& boxHalf,
                              const Quaternion& orientation, int mask, bool hitTriggers, bool first,
                              std::vector<Collider*>& out, const ColliderFilter* skip) {
    btCollisionShape* shape = nullptr;
    // A zero half size selects the sphere, so a box query with all extents zero is tested as a
    // sphere of the given radius.
    if (boxHalf == Vector3::zero()) {
        // The lower limit keeps a real shape for radius 0, which then works as a point test.
        querySphere->setUnscaledRadius(std::max(radius, 1e-5f));
        shape = querySphere.get();
    } else {
        // Negative half extents are taken as their size, so (-1, 2, 1) is the same box as (1, 2,
        // 1).
        queryBox->Resize(ToBullet(Abs(boxHalf)));
        shape = queryBox.get();
    }
    queryObject->setCollisionShape(shape);
    queryObject->setWorldTransform(ToBullet(center, orientation.normalized()));
    OverlapQuery query(*this, queryObject.get(), mask, hitTriggers, first, out, skip);
    world->contactTest(queryObject.get(), query);
}

void PhysicsWorld::Overlap(const Vector3& center, float radius, const Vector3& boxHalf,
                           const Quaternion& orientation, int mask, QueryTriggerInteraction qti, bool first,
                           std::vector<Collider*>& out) {
    out.clear();
    EnsureWorld();
    Sync();
    // A NaN radius would slip past the negative test, so finiteness is checked separately. Bad
    // input leaves the list empty.
    if (!Finite(center) || !std::isfinite(radius) || radius < 0 || !Finite(boxHalf)) return;
    OverlapNow(center, radius, boxHalf, orientation, mask, HitsTriggers(qti), first, out);
}

bool PhysicsWorld::SweepSphere(const Vector3& origin, float radius, const Vector3& direction,
                               float maxDistance, int mask, QueryTriggerInteraction qti, RaycastHit* hit,
                               std::vector<RaycastHit>* all, const ColliderFilter* skip) {
    // A radius of zero or less, or NaN, falls back to a plain ray with the same arguments.
    if (!(radius > 0)) return RayQueryRun(origin, direction, maxDistance, mask, qti, hit, all, skip);
    EnsureWorld();
    Sync();
    if (all) all->clear();
    const Vector3 dir = direction.normalized();
    // Unlike the ray, a distance of 0 is allowed here, because the overlap at the start can still
    // give a result.
    if (dir.sqrMagnitude() == 0 || !(maxDistance >= 0) || !Finite(origin) || !std::isfinite(radius))
        return false;
    const bool triggers = HitsTriggers(qti);
    // A sphere that starts in overlap reports what it overlaps at distance 0, as the engines do.
    overlapScratch.clear();
    // When one hit is wanted the first overlap settles it; for a full list they are all gathered.
    OverlapNow(origin, radius, Vector3::zero(), Quaternion::identity(), mask, triggers, all == nullptr,
               overlapScratch, skip);
    if (!all && !overlapScratch.empty()) {
        // Nothing has moved yet, so there is no real contact point: the point is zero and the
        // normal faces back along the direction.
        if (hit) hit->Set(overlapScratch[0], Vector3::zero(), -dir, 0);
        return true;
    }
    rawHits.clear();
    // Goes in with distance 0 and so sorts ahead of what the sweep finds further on.
    for (Collider* c : overlapScratch)
        rawHits.push_back(RawHit{c, 0, btVector3(0, 0, 0), ToBullet(-dir), -1});
    // An infinite distance gets the radius on top of the reach: 18.32 with radius 2 sweeps 20.32.
    // A finite one gets nothing extra, so no hit beyond the requested distance is reported.
    const float length = Reach(origin, maxDistance) + (std::isfinite(maxDistance) ? 0.0f : radius);
    RawHit best{nullptr, 0, btVector3(0, 0, 0), btVector3(0, 0, 0), -1};
    // With maxDistance 0 there is no path to sweep and just the starting overlaps count.
    if (length > 0) {
        // OverlapNow uses the same sphere with its own lower limit on the radius, so the exact
        // radius is set again before the sweep.
        querySphere->setUnscaledRadius(radius);
        SweepQuery query(*this, mask, triggers, length, overlapScratch, all ? &rawHits : nullptr, skip);
        const btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
        const btTransform to(btQuaternion::getIdentity(), ToBullet(origin + dir * length));
        world->convexSweepTest(querySphere.get(), from, to, query, 0);
        best = query.best;
    }
    if (all) {
        RawHitsToResults(*all);
        return !all->empty();
    }
    if (!best.collider) return false;
    if (hit)
        hit->Set(best.collider, ToEngine(best.point), ToEngine(best.normal.normalized()), best.distance,
                 best.triangle);
    return true;
}

// Single nearest hit; a null list makes SweepSphere stop at the first starting overlap.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, int mask, QueryTriggerInteraction qti, RaycastHit* hit,
                              const ColliderFilter* skip) {
    return SweepSphere(origin, radius, direction, maxDistance, mask, qti, hit, nullptr, skip);
}

void PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                 float maxDistance, int mask, QueryTriggerInteraction qti,
                                 std::vector<RaycastHit>& out) {
    SweepSphere(origin, radius, direction, maxDistance, mask, qti, nullptr, &out);
}

bool PhysicsWorld::RaycastCollider(const Collider* c, const Vector3& origin, const Vector3& direction,
                                   float maxDistance, RaycastHit& hit) {
    EnsureWorld();
    Sync();
    const ColliderState& st = *c->state;
    // The collider must be in the world, placed and have a shape, or there is no transform to test
    // against; that counts as a miss.
    if (st.worldIndex < 0 || !st.placed || !st.shape) return false;
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !Finite(origin)) return false;
    const float length = Reach(origin, maxDistance);
    if (!(length > 0)) return false;
    btCollisionObject* object = nullptr;
    btTransform shapeWorld;
    // A body's child has no object of its own: its place is the body's transform followed by its
    // offset within the body. Other colliders use their own object directly.
    if (st.childIndex >= 0) {
        object = st.owner->state->body.get();
        shapeWorld = object->getWorldTransform() * st.localInBody;
    } else {
        object = st.object.get();
        shapeWorld = object->getWorldTransform();
    }
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
    SingleRay query;
    // Taken from the shape's transform, not the object's, so a child's own rotation is part of the
    // normal.
    query.basis = shapeWorld.getBasis();
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    // Tests this one shape, so other colliders in front of it do not block the ray and neither
    // layers nor trigger settings apply.
    btCollisionWorld::rayTestSingle(fromT, toT, object, st.shape.get(), shapeWorld, query);
    if (!query.hasHit()) return false;
    // The fraction gives both values: 0.5 of a 20 unit segment is its midpoint, at distance 10.
    // The triangle number is passed on for triangle meshes alone.
    hit.Set(const_cast<Collider*>(c), ToEngine(from.lerp(to, query.m_closestHitFraction)),
            ToEngine(query.normal.normalized()), query.m_closestHitFraction * length,
            st.kind == ShapeKind::TriangleMesh ? query.triangle : -1);
    return true;
}

Vector3 PhysicsWorld::ClosestPoint(const Collider* c, const Vector3& position) {
    // The geometry comes from the collider itself, so the primitive kinds are answered without
    // using the Bullet shape.
    const ShapeGeometry g = GeometryOf(*c);
    switch (g.kind) {
        case ShapeKind::Box:
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return ClosestPointOnPrimitive(g, position);
        case ShapeKind::ConvexMesh: {
            Sync();
            const ColliderState& st = *c->state;
            // Without a usable Bullet hull the case is left by break and the mesh's triangles are
            // searched instead.
            if (!st.placed || st.kind != ShapeKind::ConvexMesh || !st.shape) break;
            const btTransform shapeWorld = st.childIndex >= 0
                                               ? st.owner->state->body->getWorldTransform() * st.localInBody
                                               : st.object->getWorldTransform();
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver penetration;
            // A sphere of radius 0 stands in for the position, turning the shape-to-shape distance
            // test into a point-to-hull one.
            btSphereShape point(0);
            btGjkPairDetector gjk(static_cast<const btConvexShape*>(st.shape.get()), &point, &simplex,
                                  &penetration);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = shapeWorld;
            input.m_transformB = btTransform(btQuaternion::getIdentity(), ToBullet(position));
            btPointCollector result;
            gjk.getClosestPoints(input, result, nullptr);
            // Zero or less means the position is on or inside the hull, and then it is its own
            // closest point.
            if (!result.m_hasResult || result.m_distance <= 0) return position;
            // The result lies on side B, the position, with the normal pointing toward the hull.
            // From (0, 5, 0) with normal (0, -1, 0) and distance 3 the answer is (0, 2, 0).
            return ToEngine(result.m_pointInWorld + result.m_normalOnBInWorld * result.m_distance);
        }
        case ShapeKind::TriangleMesh:
            break;
        case ShapeKind::None:
            return position;
    }
    auto* mesh = ObjectCast<MeshCollider>(c);
    // Reached after a break; a collider that is not a mesh has no triangles to search.
    if (!mesh) return position;
    std::vector<Vector3> vertices;
    MeshVertices(*mesh, g.scale, vertices);
    // The vertices carry the scale but not the placement, so the position is moved into the
    // collider's frame for the search and the result is moved back.
    return g.frame.ToWorld(ClosestPointOnTriangles(vertices, mesh->triangles(), g.frame.ToLocal(position)));
}

}  // namespace engine::detail

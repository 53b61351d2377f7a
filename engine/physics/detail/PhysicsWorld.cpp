#include "engine/physics/detail/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine::detail {
namespace {

// [m] solid surfaces this close count as touching for contact messages (the engines' default
// contact offset); trigger overlaps need real overlap.
constexpr float kContactOffset = 0.01f;
// [m/s], [rad/s]: below these for a while a body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kHullMargin = 0.01f;

PhysObject* Phys(const btCollisionObject* object) {
    return object ? static_cast<PhysObject*>(object->getUserPointer()) : nullptr;
}

bool IsTriggerObject(const PhysObject& p) {
    return p.kind != PhysKind::Body && p.collider->isTrigger();
}

std::uint32_t LayerBit(const Collider* c) {
    return 1u << static_cast<unsigned>(c->gameObject()->layer());
}

bool Close(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- materials ----

const PhysicMaterial& MaterialOf(const Collider* c) {
    static const PhysicMaterial defaults;
    return c && c->sharedMaterial() ? *c->sharedMaterial() : defaults;
}

int CombineRank(PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        case PhysicMaterialCombine::Maximum:
            return 3;
    }
    return 0;
}

float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
    switch (CombineRank(ma) >= CombineRank(mb) ? ma : mb) {
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        case PhysicMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicMaterialCombine::Average:
            break;
    }
    return (a + b) * 0.5f;
}

Collider* ColliderFromWrapper(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent)
        if (void* p = w->getCollisionShape()->getUserPointer()) return static_cast<Collider*>(p);
    return nullptr;
}

// Bullet asks for every contact point it adds; each side's collider (a compound child included)
// is found through the shape's user pointer.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    const PhysicMaterial& a = MaterialOf(ColliderFromWrapper(w0));
    const PhysicMaterial& b = MaterialOf(ColliderFromWrapper(w1));
    cp.m_combinedFriction =
        Combine(std::max(a.dynamicFriction, a.staticFriction), std::max(b.dynamicFriction, b.staticFriction),
                a.frictionCombine, b.frictionCombine);
    cp.m_combinedRestitution = Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
    return true;
}

// Rules that can change every step (layers, ignored pairs, detectCollisions) are checked here;
// a pair that fails drops its contact points so the solver does not use stale ones.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!PhysicsWorld::Get().ShouldCollideNow(o0, o1)) {
        if (pair.m_algorithm) {
            static btManifoldArray manifolds;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Rules fixed for an object's life in Bullet (it is taken out and put back when they change).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = Phys(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = Phys(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && PhysicsWorld::Get().ShouldPair(*a, *b);
    }
};

float ConvertDrag(float drag, float step) {
    // The engines scale velocity by 1 / (1 + drag * dt) per step; Bullet by (1 - d)^dt.
    if (!(drag > 0) || !(step > 0)) return 0;
    const float perStep = 1.0f / (1.0f + drag * step);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

template <class F>
void GuardedMessage(const char* hook, Behaviour* b, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[Physics] ") + hook + " of '" + b->name() + "' failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string("[Physics] ") + hook + " of '" + b->name() +
                        "' failed: unknown exception");
    }
}

}  // namespace

std::uint64_t PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<std::uint32_t>(a->GetInstanceID()),
         ib = static_cast<std::uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<std::uint64_t>(ia) << 32) | ib;
}

// ---- resizable shapes ----

void ResizableBox::Resize(const btVector3& halfExtents) {
    const btScalar smallest = std::min(halfExtents.x(), std::min(halfExtents.y(), halfExtents.z()));
    m_collisionMargin =
        std::min(btScalar(CONVEX_DISTANCE_MARGIN), std::max(btScalar(0), smallest * btScalar(0.1)));
    m_implicitShapeDimensions =
        halfExtents - btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
}

void ResizableCapsule::Resize(btScalar radius, btScalar halfHeight, int axis) {
    m_upAxis = axis;
    const int radiusAxis = (axis + 2) % 3;
    m_implicitShapeDimensions.setValue(radius, radius, radius);
    m_implicitShapeDimensions[axis] = halfHeight;
    m_implicitShapeDimensions[radiusAxis] = radius;
    m_collisionMargin = radius;
}

// ---- the world ----

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld* instance = [] {
        // Never destroyed: components may still leave the world while statics are torn down.
        auto* w = new PhysicsWorld();
        Loop::AddHook(FrameOrder::PhysicsStep, [] {
            PhysicsWorld& pw = PhysicsWorld::Get();
            if (pw.autoSimulation) pw.Simulate(Time::fixedDeltaTime());
        });
        Loop::AddHook(FrameOrder::ResetPhysics, [] { PhysicsWorld::Get().Reset(); });
        return w;
    }();
    return *instance;
}

PhysicsWorld::PhysicsWorld() {
    for (auto& row : layerMatrix) row = 0xFFFFFFFFu;
    receiverScratch.resize(4);
}

void PhysicsWorld::EnsureWorld() {
    if (world) return;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    dispatcher->setNearCallback(&NearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    pairFilter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    // Static colliders sleep in Bullet; only moved ones need their bounds refreshed.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBullet(gravity));
    gContactAddedCallback = &ContactAdded;
    placeholderShape = std::make_unique<btSphereShape>(0.01f);
    querySphere = std::make_unique<btSphereShape>(1.0f);
    queryBox = std::make_unique<ResizableBox>();
    queryObject = std::make_unique<btCollisionObject>();
}

void PhysicsWorld::DestroyWorld() {
    queryObject.reset();
    queryBox.reset();
    querySphere.reset();
    world.reset();
    pairFilter.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
    placeholderShape.reset();
}

void PhysicsWorld::Reset() {
    // Loop::Reset has destroyed every object, so normally nothing is left; whatever is (a
    // component that outlived its world) is detached without messages.
    if (world) {
        while (world->getNumCollisionObjects() > 0)
            world->removeCollisionObject(
                world->getCollisionObjectArray()[world->getNumCollisionObjects() - 1]);
    }
    for (Collider* c : colliders) {
        ColliderState& st = *c->state;
        st.object.reset();
        st.shape.reset();
        st.meshArray.reset();
        st.placed = false;
        st.childIndex = -1;
        st.owner = nullptr;
        st.worldIndex = -1;
        st.needsResolve = st.shapeDirty = true;
    }
    for (Rigidbody* rb : bodies) {
        BodyState& bs = *rb->state;
        bs.body.reset();
        bs.compound.reset();
        bs.children.clear();
        bs.satellites.clear();
        bs.worldIndex = -1;
    }
    colliders.clear();
    bodies.clear();
    pairs.clear();
    pairCount = 0;
    pairTable.clear();
    ignoredPairs.clear();
    stamp = 0;
    resolveAll = false;
    DestroyWorld();
    gravity = Vector3(0.0f, -9.81f, 0.0f);
    queriesHitTriggers = true;
    autoSimulation = true;
    for (auto& row : layerMatrix) row = 0xFFFFFFFFu;
    ResetGameLayerNames();
}

bool PhysicsWorld::inFrameForMessages() const {
    const Loop* loop = Loop::Current();
    return loop && loop->inFrame();
}

// ---- settings ----

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity = value;
    if (world) world->setGravity(ToBullet(value));
    for (Rigidbody* rb : bodies) ApplyBodySettings(rb);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    const std::uint32_t ba = 1u << static_cast<unsigned>(a), bb = 1u << static_cast<unsigned>(b);
    if (collide) {
        layerMatrix[a] |= bb;
        layerMatrix[b] |= ba;
    } else {
        layerMatrix[a] &= ~bb;
        layerMatrix[b] &= ~ba;
    }
}

void PhysicsWorld::SetIgnoreCollision(Collider* a, Collider* b, bool ignore) {
    const std::uint64_t key = PairKey(a, b);
    if (ignore) {
        ignoredPairs.insert(key);
    } else {
        ignoredPairs.erase(key);
    }
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    return !ignoredPairs.empty() && ignoredPairs.count(PairKey(a, b)) > 0;
}

// ---- membership ----

bool PhysicsWorld::InWorld(const Collider* c) const {
    return c->state && c->state->worldIndex >= 0;
}

Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->state && rb->state->worldIndex >= 0)
                return rb;
        }
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
    EnsureWorld();
    ColliderState& st = *c->state;
    if (st.worldIndex >= 0) return;
    st.worldIndex = static_cast<int>(colliders.size());
    colliders.push_back(c);
    st.needsResolve = true;
    st.shapeDirty = true;
    st.failed = false;
    st.placed = false;
    st.owner = nullptr;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderState& st = *c->state;
    if (st.worldIndex < 0) return;
    Unplace(c);
    const int index = st.worldIndex;
    Collider* last = colliders.back();
    colliders[static_cast<std::size_t>(index)] = last;
    last->state->worldIndex = index;
    colliders.pop_back();
    st.worldIndex = -1;
    st.owner = nullptr;
    if (!ignoredPairs.empty()) {
        const auto id = static_cast<std::uint32_t>(c->GetInstanceID());
        for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();) {
            if (static_cast<std::uint32_t>(*it >> 32) == id || static_cast<std::uint32_t>(*it) == id) {
                it = ignoredPairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Its pairs stay until the next message pass, which sends their exits.
}

void PhysicsWorld::ColliderDestroyed(Collider* c) {
    RemoveCollider(c);
    // The collider is still alive now but will not be at the next pass: exits go out at once,
    // to the other sides (the dying object gets none). Outside a frame (teardown) nothing is sent.
    ForgetPairs(c, inFrameForMessages());
}

void PhysicsWorld::ColliderRebuild(Collider* c) {
    ColliderState& st = *c->state;
    if (st.worldIndex < 0) return;
    Unplace(c);
    st.shapeDirty = true;
    st.needsResolve = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    EnsureWorld();
    BodyState& bs = *rb->state;
    if (bs.worldIndex >= 0) return;
    bs.worldIndex = static_cast<int>(bodies.size());
    bodies.push_back(rb);
    bs.compound = std::make_unique<btCompoundShape>(false, 1);
    bs.compound->addChildShape(btTransform::getIdentity(), placeholderShape.get());
    bs.children.assign(1, nullptr);
    bs.satellites.clear();
    btVector3 inertia(0, 0, 0);
    placeholderShape->calculateLocalInertia(rb->mass(), inertia);
    btRigidBody::btRigidBodyConstructionInfo info(rb->isKinematic() ? 0 : rb->mass(), nullptr,
                                                  bs.compound.get(), inertia);
    bs.body = std::make_unique<btRigidBody>(info);
    bs.phys = PhysObject{PhysKind::Body, nullptr, rb};
    bs.body->setUserPointer(&bs.phys);
    if (!bs.comSet) bs.com = Vector3::zero();
    bs.seenVersion = rb->transform()->changeVersion();
    bs.body->setCenterOfMassTransform(BodyFrame(rb));
    ApplyBodySettings(rb);
    AddBodyToBullet(rb);
    if (!rb->isKinematic()) {
        bs.body->setLinearVelocity(ToBullet(bs.velocity));
        bs.body->setAngularVelocity(ToBullet(bs.angularVelocity));
    }
    bs.massDirty = true;
    resolveAll = true;  // colliders below it now belong to it
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    if (bs.worldIndex < 0) return;
    // Like the engines, a body that leaves the world comes back at rest.
    bs.velocity = bs.angularVelocity = Vector3::zero();
    for (Collider* c : bs.children) {
        if (!c) continue;
        ColliderState& st = *c->state;
        st.placed = false;
        st.childIndex = -1;
        st.owner = nullptr;
        st.needsResolve = true;
    }
    const std::vector<Collider*> riders = bs.satellites;
    for (Collider* c : riders) {
        Unplace(c);
        c->state->owner = nullptr;
        c->state->needsResolve = true;
    }
    bs.children.clear();
    bs.satellites.clear();
    RemoveBodyFromBullet(rb);
    bs.body.reset();
    bs.compound.reset();
    const int index = bs.worldIndex;
    Rigidbody* last = bodies.back();
    bodies[static_cast<std::size_t>(index)] = last;
    last->state->worldIndex = index;
    bodies.pop_back();
    bs.worldIndex = -1;
    bs.force = bs.velocityChange = bs.torque = bs.angularImpulse = bs.angularChange = bs.angularAcceleration =
        Vector3::zero();
    bs.hasMovePosition = bs.hasMoveRotation = false;
}

void PhysicsWorld::BodyModeChanged(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    if (bs.worldIndex < 0) return;
    // The pair rules depend on the mode: the body and its riders go out of Bullet and back in.
    RemoveBodyFromBullet(rb);
    for (Collider* c : bs.satellites) RemoveObjectFromBullet(c->state->object.get());
    if (rb->isKinematic()) {
        bs.body->setLinearVelocity(btVector3(0, 0, 0));
        bs.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    ApplyBodySettings(rb);
    AddBodyToBullet(rb);
    for (Collider* c : bs.satellites) AddObjectToBullet(*c->state);
    RecomputeMass(rb);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    btRigidBody* body = bs.body.get();
    if (!body) return;
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb->useGravity() && !rb->isKinematic() ? ToBullet(gravity) : btVector3(0, 0, 0));
    const float step = Time::fixedDeltaTime();
    body->setDamping(ConvertDrag(rb->drag(), step), ConvertDrag(rb->angularDrag(), step));
    bs.dampingStep = step;
    const RigidbodyConstraints c = rb->constraints();
    auto free = [&](RigidbodyConstraints f) { return HasConstraint(c, f) ? btScalar(0) : btScalar(1); };
    body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                    free(RigidbodyConstraints::FreezePositionY),
                                    free(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                     free(RigidbodyConstraints::FreezeRotationY),
                                     free(RigidbodyConstraints::FreezeRotationZ)));
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete && bs.compound) {
        btVector3 mn, mx;
        bs.compound->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 half = (mx - mn) * 0.5f;
        const btScalar smallest = std::max(btScalar(0.01), std::min(half.x(), std::min(half.y(), half.z())));
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::ApplyMassProperties(Rigidbody* rb) {
    if (rb->state->worldIndex >= 0) rb->state->massDirty = true;
}

void PhysicsWorld::AddBodyToBullet(Rigidbody* rb) {
    btRigidBody* body = rb->state->body.get();
    world->addRigidBody(body, 1, -1);
    if (rb->isKinematic()) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody* rb) {
    btRigidBody* body = rb->state->body.get();
    if (!body || !world) return;
    WakeTouching(body);
    world->removeRigidBody(body);
}

void PhysicsWorld::AddObjectToBullet(ColliderState& st) {
    btCollisionObject* obj = st.object.get();
    world->addCollisionObject(obj, 1, -1);
    if (st.phys.kind == PhysKind::Satellite) {
        obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        obj->forceActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::RemoveObjectFromBullet(btCollisionObject* obj) {
    if (!obj || !world) return;
    WakeTouching(obj);
    world->removeCollisionObject(obj);
}

void PhysicsWorld::UpdateAabb(btCollisionObject* obj) {
    if (obj && obj->getBroadphaseHandle()) world->updateSingleAabb(obj);
}

void PhysicsWorld::WakeTouching(btCollisionObject* obj) {
    // Bodies resting on something that goes away or moves must not stay asleep in the air.
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate();
        if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

// ---- placing colliders ----

btTransform PhysicsWorld::BodyFrame(const Rigidbody* rb) const {
    const Transform* t = rb->transform();
    const Quaternion q = t->rotation();
    const Vector3 p = t->position();
    return ToBullet(p + q * rb->state->com, q);
}

void PhysicsWorld::TeleportBody(Rigidbody* rb, const btTransform& frame) {
    BodyState& bs = *rb->state;
    bs.body->setCenterOfMassTransform(frame);
    UpdateAabb(bs.body.get());
    if (!rb->isKinematic()) bs.body->activate(true);
    MoveSatellites(rb);
}

void PhysicsWorld::MoveSatellites(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    const btTransform& frame = bs.body->getWorldTransform();
    for (Collider* c : bs.satellites) {
        ColliderState& st = *c->state;
        st.shapeWorld = frame * st.localInBody;
        st.object->setWorldTransform(st.shapeWorld);
        st.object->setInterpolationWorldTransform(st.shapeWorld);
        UpdateAabb(st.object.get());
    }
}

bool PhysicsWorld::BuildShape(Collider* c, const ShapeGeometry& g) {
    ColliderState& st = *c->state;
    const bool sameKind = st.shape && st.kind == g.kind;
    switch (g.kind) {
        case ShapeKind::Box: {
            if (!sameKind) st.shape = std::make_unique<ResizableBox>();
            static_cast<ResizableBox*>(st.shape.get())->Resize(ToBullet(g.halfExtents));
            break;
        }
        case ShapeKind::Sphere: {
            const float r = std::max(g.radius, 1e-4f);
            if (!sameKind) {
                st.shape = std::make_unique<btSphereShape>(r);
            } else {
                static_cast<btSphereShape*>(st.shape.get())->setUnscaledRadius(r);
            }
            break;
        }
        case ShapeKind::Capsule: {
            if (!sameKind) st.shape = std::make_unique<ResizableCapsule>();
            static_cast<ResizableCapsule*>(st.shape.get())
                ->Resize(std::max(g.radius, 1e-4f), g.halfSegment, g.axis);
            break;
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            const auto* mesh = static_cast<const MeshCollider*>(c);
            const std::vector<int>& tris = mesh->triangles();
            const int count = static_cast<int>(mesh->vertices().size());
            const char* problem = nullptr;
            if (count == 0) {
                problem = "it has no vertices";
            } else if (g.kind == ShapeKind::TriangleMesh && tris.empty()) {
                problem = "it has no triangles";
            } else if (tris.size() % 3 != 0) {
                problem = "the number of triangle indices is not a multiple of 3";
            } else {
                for (int i : tris)
                    if (i < 0 || i >= count) problem = "a triangle index is out of range";
                for (const Vector3& v : mesh->vertices())
                    if (!Finite(v)) problem = "a vertex is not a finite number";
            }
            st.shape.reset();
            st.meshArray.reset();
            if (problem) {
                Debug::LogError(std::string("[Physics] MeshCollider of '") + c->name() +
                                "' has no shape: " + problem);
                st.kind = ShapeKind::None;
                return false;
            }
            MeshVertices(*mesh, g.scale, st.frameVertices);
            if (g.kind == ShapeKind::ConvexMesh) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : st.frameVertices) hull->addPoint(ToBullet(v), false);
                hull->optimizeConvexHull();
                if (hull->getNumPoints() == 0)  // flat or degenerate input: keep the points as given
                    for (const Vector3& v : st.frameVertices) hull->addPoint(ToBullet(v), false);
                hull->setMargin(kHullMargin);
                hull->recalcLocalAabb();
                st.shape = std::move(hull);
            } else {
                st.meshVertices.clear();
                for (const Vector3& v : st.frameVertices) {
                    st.meshVertices.push_back(v.x);
                    st.meshVertices.push_back(v.y);
                    st.meshVertices.push_back(v.z);
                }
                st.meshIndices = tris;
                btIndexedMesh part;
                part.m_numTriangles = static_cast<int>(tris.size() / 3);
                part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(st.meshIndices.data());
                part.m_triangleIndexStride = 3 * sizeof(int);
                part.m_numVertices = count;
                part.m_vertexBase = reinterpret_cast<const unsigned char*>(st.meshVertices.data());
                part.m_vertexStride = 3 * sizeof(btScalar);
                part.m_indexType = PHY_INTEGER;
                part.m_vertexType = PHY_FLOAT;
                st.meshArray = std::make_unique<btTriangleIndexVertexArray>();
                st.meshArray->addIndexedMesh(part, PHY_INTEGER);
                st.shape = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true, true);
            }
            break;
        }
        case ShapeKind::None:
            st.kind = ShapeKind::None;
            return false;
    }
    st.shape->setUserPointer(c);
    st.kind = g.kind;
    st.geometry = g;
    st.volume = VolumeOf(g, *c);
    return true;
}

void PhysicsWorld::Place(Collider* c, const ShapeGeometry& g) {
    ColliderState& st = *c->state;
    Rigidbody* owner = st.owner;
    st.shapeWorld = ToBullet(g.frame.position, g.frame.rotation);
    const bool satellite = owner && (c->isTrigger() || st.kind == ShapeKind::TriangleMesh);
    if (owner && !satellite) {
        BodyState& bs = *owner->state;
        if (bs.children.size() == 1 && !bs.children[0]) {
            bs.compound->removeChildShapeByIndex(0);
            bs.children.clear();
        }
        st.localInBody = bs.body->getWorldTransform().inverse() * st.shapeWorld;
        st.childIndex = static_cast<int>(bs.children.size());
        bs.compound->addChildShape(st.localInBody, st.shape.get());
        bs.children.push_back(c);
        bs.massDirty = true;
    } else {
        st.object = std::make_unique<btCollisionObject>();
        btCollisionObject* obj = st.object.get();
        obj->setCollisionShape(st.shape.get());
        obj->setWorldTransform(st.shapeWorld);
        obj->setInterpolationWorldTransform(st.shapeWorld);
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        flags |= satellite ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        st.phys = PhysObject{satellite ? PhysKind::Satellite : PhysKind::Static, c, owner};
        obj->setUserPointer(&st.phys);
        if (satellite) {
            BodyState& bs = *owner->state;
            st.localInBody = bs.body->getWorldTransform().inverse() * st.shapeWorld;
            bs.satellites.push_back(c);
            if (st.kind == ShapeKind::TriangleMesh && !owner->isKinematic() && !c->isTrigger() &&
                !st.warnedDynamicMesh) {
                st.warnedDynamicMesh = true;
                Debug::LogWarning(
                    std::string("[Physics] MeshCollider of '") + c->name() +
                    "' is not convex and its body is not kinematic: it does not push other bodies");
            }
        }
        AddObjectToBullet(st);
    }
    st.placed = true;
}

void PhysicsWorld::Unplace(Collider* c) {
    ColliderState& st = *c->state;
    if (!st.placed) return;
    if (st.object) {
        RemoveObjectFromBullet(st.object.get());
        st.object.reset();
        if (st.owner) {
            auto& riders = st.owner->state->satellites;
            riders.erase(std::remove(riders.begin(), riders.end(), c), riders.end());
        }
    } else if (st.childIndex >= 0 && st.owner) {
        BodyState& bs = *st.owner->state;
        const int index = st.childIndex;
        WakeTouching(bs.body.get());
        // Bullet moves the last child into the freed slot; the list follows.
        bs.compound->removeChildShapeByIndex(index);
        bs.children[static_cast<std::size_t>(index)] = bs.children.back();
        bs.children.pop_back();
        if (index < static_cast<int>(bs.children.size()) && bs.children[static_cast<std::size_t>(index)])
            bs.children[static_cast<std::size_t>(index)]->state->childIndex = index;
        if (bs.children.empty()) {
            bs.compound->addChildShape(btTransform::getIdentity(), placeholderShape.get());
            bs.children.push_back(nullptr);
        }
        bs.massDirty = true;
    }
    st.placed = false;
    st.childIndex = -1;
}

void PhysicsWorld::UpdateChildPlacement(Collider* c, bool resized) {
    ColliderState& st = *c->state;
    if (st.childIndex >= 0) {
        BodyState& bs = *st.owner->state;
        const btTransform local = bs.body->getWorldTransform().inverse() * st.shapeWorld;
        if (!resized && Close(local, st.localInBody)) return;  // moved along with its body
        st.localInBody = local;
        bs.compound->updateChildTransform(st.childIndex, st.localInBody, true);
        bs.massDirty = true;  // the centre of mass and inertia follow the shape
        UpdateAabb(bs.body.get());
    } else if (st.object) {
        if (st.phys.kind == PhysKind::Satellite)
            st.localInBody = st.owner->state->body->getWorldTransform().inverse() * st.shapeWorld;
        st.object->setWorldTransform(st.shapeWorld);
        st.object->setInterpolationWorldTransform(st.shapeWorld);
        UpdateAabb(st.object.get());
        if (st.phys.kind == PhysKind::Static) WakeTouching(st.object.get());
    }
}

void PhysicsWorld::RecomputeMass(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    bs.massDirty = false;
    if (!bs.body) return;
    const Transform* t = rb->transform();
    const Vector3 p = t->position();
    const Quaternion q = t->rotation();
    const Quaternion qInv = Quaternion::Inverse(q);
    float totalVolume = 0;
    Vector3 weighted = Vector3::zero();
    int solid = 0;
    for (Collider* c : bs.children) {
        if (!c) continue;
        ++solid;
        const float v = c->state->volume;
        totalVolume += v;
        weighted += (qInv * (ToEngine(c->state->shapeWorld.getOrigin()) - p)) * v;
    }
    if (!bs.comSet) bs.com = totalVolume > 0 ? weighted / totalVolume : Vector3::zero();
    const btTransform frame = ToBullet(p + q * bs.com, q);
    const btTransform frameInv = frame.inverse();
    for (std::size_t i = 0; i < bs.children.size(); ++i) {
        Collider* c = bs.children[i];
        if (!c) continue;
        c->state->localInBody = frameInv * c->state->shapeWorld;
        bs.compound->updateChildTransform(static_cast<int>(i), c->state->localInBody, false);
    }
    bs.compound->recalculateLocalAabb();
    for (Collider* c : bs.satellites) c->state->localInBody = frameInv * c->state->shapeWorld;

    // Inertia: each solid collider's own, turned into the body frame, plus its offset (diagonal).
    btVector3 inertia(0, 0, 0);
    if (!rb->isKinematic()) {
        for (Collider* c : bs.children) {
            if (!c) continue;
            const float share =
                totalVolume > 0 ? c->state->volume / totalVolume : 1.0f / static_cast<float>(solid);
            const float m = rb->mass() * share;
            btVector3 own(0, 0, 0);
            c->state->shape->calculateLocalInertia(m, own);
            const btMatrix3x3& r = c->state->localInBody.getBasis();
            const btVector3& d = c->state->localInBody.getOrigin();
            for (int k = 0; k < 3; ++k) {
                btScalar sum = 0;
                for (int j = 0; j < 3; ++j) sum += r[k][j] * r[k][j] * own[j];
                inertia[k] += sum + m * (d.length2() - d[k] * d[k]);
            }
        }
        if (solid == 0) placeholderShape->calculateLocalInertia(rb->mass(), inertia);
        for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], btScalar(1e-6) * rb->mass());
    }
    bs.body->setMassProps(rb->isKinematic() ? 0 : rb->mass(), inertia);
    bs.body->updateInertiaTensor();
    ApplyBodySettings(rb);  // setMassProps rewrites the static flag
    if (!Close(frame, bs.body->getWorldTransform())) {
        bs.body->setCenterOfMassTransform(frame);
        MoveSatellites(rb);
    }
    UpdateAabb(bs.body.get());
}

// ---- sync ----

void PhysicsWorld::SyncBody(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    const std::uint64_t version = rb->transform()->changeVersion();
    if (version == bs.seenVersion) return;
    const btTransform frame = BodyFrame(rb);  // reading the pose re-arms the version
    bs.seenVersion = version;
    if (!Close(frame, bs.body->getWorldTransform())) TeleportBody(rb, frame);
}

void PhysicsWorld::SyncCollider(Collider* c) {
    ColliderState& st = *c->state;
    const std::uint64_t version = c->transform()->changeVersion();
    const bool moved = version != st.seenVersion;
    if (moved || st.needsResolve) {
        Rigidbody* owner = FindOwner(c);
        st.needsResolve = false;
        if (owner != st.owner) {
            Unplace(c);
            st.owner = owner;
        }
    }
    if (st.placed && !moved && !st.shapeDirty) return;
    if (st.failed && !st.shapeDirty) {
        st.seenVersion = version;
        return;
    }
    const ShapeGeometry g = GeometryOf(*c);
    st.seenVersion = version;
    const bool mesh = g.kind == ShapeKind::ConvexMesh || g.kind == ShapeKind::TriangleMesh;
    const bool replace = !st.placed || !st.shape || st.kind != g.kind ||
                         (mesh && (st.shapeDirty || !(g.scale == st.geometry.scale)));
    if (replace) {
        Unplace(c);
        st.shapeDirty = false;
        st.failed = !BuildShape(c, g);
        if (!st.failed) Place(c, g);
        return;
    }
    st.shapeDirty = false;
    bool resized = false;
    if (!mesh) {
        const ShapeGeometry& old = st.geometry;
        resized = !(old.halfExtents == g.halfExtents) || old.radius != g.radius ||
                  old.halfSegment != g.halfSegment || old.axis != g.axis;
        if (resized) BuildShape(c, g);
    }
    st.geometry.frame = g.frame;
    st.shapeWorld = ToBullet(g.frame.position, g.frame.rotation);
    UpdateChildPlacement(c, resized);
}

void PhysicsWorld::Sync() {
    if (!world) return;
    if (resolveAll) {
        resolveAll = false;
        for (Collider* c : colliders) c->state->needsResolve = true;
    }
    for (Rigidbody* rb : bodies) SyncBody(rb);
    for (Collider* c : colliders) SyncCollider(c);
    for (Rigidbody* rb : bodies)
        if (rb->state->massDirty) RecomputeMass(rb);
}

// ---- stepping ----

void PhysicsWorld::Simulate(float step) {
    if (!(step > 0) || !std::isfinite(step)) {
        Debug::LogError("[Physics] Simulate needs a step > 0");
        return;
    }
    if (simulating) {
        Debug::LogError("[Physics] Simulate was called from inside a physics step; ignored");
        return;
    }
    EnsureWorld();
    simulating = true;
    Sync();
    PreStep(step);
    world->stepSimulation(step, 0, step);
    PostStep();
    CollectPairs();
    SendMessages();
    simulating = false;
}

void PhysicsWorld::PreStep(float step) {
    for (Rigidbody* rb : bodies) {
        BodyState& bs = *rb->state;
        btRigidBody* body = bs.body.get();
        bs.movedThisStep = false;
        if (bs.dampingStep != step) {
            body->setDamping(ConvertDrag(rb->drag(), step), ConvertDrag(rb->angularDrag(), step));
            bs.dampingStep = step;
        }
        const bool move = bs.hasMovePosition || bs.hasMoveRotation;
        if (move) {
            const btTransform& now = body->getWorldTransform();
            const Quaternion q = bs.hasMoveRotation ? bs.moveRotation : ToEngine(now.getRotation());
            const Vector3 p = bs.hasMovePosition
                                  ? bs.movePosition
                                  : ToEngine(now.getOrigin()) - ToEngine(now.getRotation()) * bs.com;
            bs.movePosition = p;
            bs.moveRotation = q;
            const btTransform frame = ToBullet(p + q * bs.com, q);
            if (rb->isKinematic()) {
                // Bullet derives the kinematic velocity from the previous pose to this one.
                body->setWorldTransform(frame);
            } else {
                body->setCenterOfMassTransform(frame);
                body->activate(true);
            }
            UpdateAabb(body);
            bs.movedThisStep = true;
        }
        if (!rb->isKinematic()) {
            const bool pending = !(bs.force == Vector3::zero()) || !(bs.velocityChange == Vector3::zero()) ||
                                 !(bs.torque == Vector3::zero()) || !(bs.angularImpulse == Vector3::zero()) ||
                                 !(bs.angularChange == Vector3::zero()) ||
                                 !(bs.angularAcceleration == Vector3::zero());
            if (pending) {
                body->setLinearVelocity(body->getLinearVelocity() +
                                        ToBullet(bs.velocityChange) * body->getLinearFactor());
                body->applyCentralForce(ToBullet(bs.force));
                body->applyTorque(ToBullet(bs.torque));
                body->applyTorqueImpulse(ToBullet(bs.angularImpulse));
                body->setAngularVelocity(body->getAngularVelocity() +
                                         ToBullet(bs.angularChange + bs.angularAcceleration * step) *
                                             body->getAngularFactor());
                body->activate(true);
            }
        }
        bs.force = bs.velocityChange = bs.torque = bs.angularImpulse = bs.angularChange =
            bs.angularAcceleration = Vector3::zero();
        bs.activeBeforeStep = body->isActive();
    }
}

void PhysicsWorld::PostStep() {
    for (Rigidbody* rb : bodies) {
        BodyState& bs = *rb->state;
        if (rb->isKinematic()) {
            if (bs.movedThisStep) {
                rb->transform()->SetPositionAndRotation(bs.movePosition, bs.moveRotation);
                WriteBodyTransform(rb);
            }
        } else if (bs.activeBeforeStep || bs.body->isActive() || bs.movedThisStep) {
            WriteBodyTransform(rb);
        }
        bs.hasMovePosition = bs.hasMoveRotation = false;
    }
}

void PhysicsWorld::WriteBodyTransform(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    Transform* t = rb->transform();
    if (!rb->isKinematic()) {
        const btTransform& w = bs.body->getWorldTransform();
        const Quaternion q = ToEngine(w.getRotation());
        t->SetPositionAndRotation(ToEngine(w.getOrigin()) - q * bs.com, q);
    }
    (void)t->position();  // re-arms the change version
    bs.seenVersion = t->changeVersion();
    for (Collider* c : bs.children)
        if (c && c->transform() == t) c->state->seenVersion = bs.seenVersion;
    MoveSatellites(rb);
    for (Collider* c : bs.satellites)
        if (c->transform() == t) c->state->seenVersion = bs.seenVersion;
}

// ---- messages ----

std::size_t PhysicsWorld::FindSlot(std::uint64_t key) const {
    const std::size_t mask = pairTable.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (pairTable[slot].key != 0 && pairTable[slot].key != key) slot = (slot + 1) & mask;
    return slot;
}

void PhysicsWorld::IndexPair(std::size_t index) {
    if ((pairCount + 1) * 2 > pairTable.size()) {
        pairTable.assign(std::max<std::size_t>(64, pairTable.size() * 2), PairSlot{});
        for (std::size_t i = 0; i < pairCount; ++i)
            if (i != index) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
    }
    pairTable[FindSlot(pairs[index].key)] = PairSlot{pairs[index].key, index};
}

void PhysicsWorld::RebuildPairTable() {
    std::fill(pairTable.begin(), pairTable.end(), PairSlot{});
    for (std::size_t i = 0; i < pairCount; ++i) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
}

PhysicsWorld::Pair& PhysicsWorld::FindOrAddPair(Collider* a, Collider* b) {
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    const std::uint64_t key = PairKey(a, b);
    if (!pairTable.empty()) {
        const PairSlot& slot = pairTable[FindSlot(key)];
        if (slot.key == key && slot.index < pairCount && pairs[slot.index].key == key &&
            !pairs[slot.index].dead)
            return pairs[slot.index];
    }
    if (pairCount == pairs.size()) pairs.emplace_back();
    const std::size_t index = pairCount++;
    Pair& pair = pairs[index];
    pair.a = a;
    pair.b = b;
    pair.key = key;
    pair.seenStamp = 0;
    pair.trigger = false;
    pair.touching = false;
    pair.dead = false;
    pair.points.clear();
    IndexPair(index);
    return pair;
}

void PhysicsWorld::CollectPairs() {
    ++stamp;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysObject* p0 = Phys(m->getBody0());
        const PhysObject* p1 = Phys(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = IsTriggerObject(*p0) || IsTriggerObject(*p1);
        const float limit = trigger ? 0.0f : kContactOffset;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Pair& pair = FindOrAddPair(c0, c1);
            if (pair.seenStamp != stamp) {
                pair.seenStamp = stamp;
                pair.points.clear();
                pair.trigger = trigger;
                pair.aIsBody0 = pair.a.get() == c0;
            }
            if (!trigger)
                pair.points.push_back(PointInfo{pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
                                                pt.m_normalWorldOnB, pt.getDistance(),
                                                pt.getAppliedImpulse()});
        }
    }
}

bool PhysicsWorld::PairValid(Collider* a, Collider* b, bool trigger) const {
    Rigidbody* ra = a->state->owner;
    Rigidbody* rb = b->state->owner;
    if (ra && ra == rb) return false;
    if (!LayersCollide(a->gameObject()->layer(), b->gameObject()->layer())) return false;
    if (IsIgnored(a, b)) return false;
    if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions())) return false;
    if (trigger) return ra || rb;
    return (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
}

void PhysicsWorld::SendMessages() {
    // Records made during the pass (none are: handlers cannot step) would wait for the next one.
    const std::size_t count = pairCount;
    bool anyDead = false;
    for (std::size_t i = 0; i < count; ++i) {
        Pair& pair = pairs[i];
        if (pair.dead) {
            anyDead = true;
            continue;
        }
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) {
            pair.dead = true;
            anyDead = true;
            continue;
        }
        const bool touching =
            pair.seenStamp == stamp && InWorld(a) && InWorld(b) && PairValid(a, b, pair.trigger);
        if (touching) {
            const Message message = pair.touching ? Message::Stay : Message::Enter;
            pair.touching = true;
            Deliver(pair, message);
        } else {
            const bool wasTouching = pair.touching;
            pair.touching = false;
            pair.dead = true;
            anyDead = true;
            if (wasTouching) Deliver(pair, Message::Exit);
        }
    }
    if (!anyDead) return;
    // Dead records move behind the live ones, keeping their storage.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairCount; ++i) {
        if (pairs[i].dead) continue;
        if (kept != i) std::swap(pairs[kept], pairs[i]);
        ++kept;
    }
    for (std::size_t i = kept; i < pairCount; ++i) {
        pairs[i].a = nullptr;
        pairs[i].b = nullptr;
    }
    pairCount = kept;
    RebuildPairTable();
}

void PhysicsWorld::ForgetPairs(Collider* c, bool sendExits) {
    for (std::size_t i = 0; i < pairCount; ++i) {
        Pair& pair = pairs[i];
        if (pair.dead || (pair.a.get() != c && pair.b.get() != c)) continue;
        const bool wasTouching = pair.touching;
        pair.touching = false;
        pair.dead = true;  // its table slot stays until the next pass; the key never comes back
        if (!sendExits || !wasTouching) continue;
        Collider* other = pair.a.get() == c ? pair.b.get() : pair.a.get();
        if (!other) continue;
        if (pair.trigger) {
            DeliverTrigger(other, c, Message::Exit);
        } else {
            DeliverCollision(other, c, pair, pair.a.get() == other, Message::Exit);
        }
    }
}

void PhysicsWorld::Deliver(Pair& pair, Message message) {
    if (pair.trigger) {
        if (pair.a && pair.b) DeliverTrigger(pair.a.get(), pair.b.get(), message);
        if (pair.a && pair.b) DeliverTrigger(pair.b.get(), pair.a.get(), message);
    } else {
        if (pair.a && pair.b) DeliverCollision(pair.a.get(), pair.b.get(), pair, true, message);
        if (pair.a && pair.b) DeliverCollision(pair.b.get(), pair.a.get(), pair, false, message);
    }
}

void PhysicsWorld::ForEachReceiver(Collider* self, void (*call)(Behaviour*, void*), void* context) {
    GameObject* own = self->gameObject();
    Rigidbody* rb = self->state->owner;
    GameObject* bodyObject = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    const auto depth = static_cast<std::size_t>(deliveryDepth++);
    if (receiverScratch.size() <= depth) receiverScratch.resize(depth + 1);
    receiverScratch[depth].clear();
    for (GameObject* go : {own, bodyObject}) {
        if (!go || !go->activeInHierarchy()) continue;
        for (const auto& comp : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receiverScratch[depth].emplace_back(b);
    }
    for (std::size_t k = 0; k < receiverScratch[depth].size(); ++k) {
        Behaviour* b = receiverScratch[depth][k].get();
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        call(b, context);
    }
    receiverScratch[depth].clear();
    --deliveryDepth;
}

void PhysicsWorld::DeliverTrigger(Collider* self, Collider* other, Message message) {
    struct Context {
        Ref<Collider> other;
        Message message;
    } ctx{other, message};
    ForEachReceiver(
        self,
        [](Behaviour* b, void* p) {
            auto* c = static_cast<Context*>(p);
            Collider* o = c->other.get();
            if (!o) return;
            switch (c->message) {
                case Message::Enter:
                    GuardedMessage("OnTriggerEnter", b, [&] { b->OnTriggerEnter(o); });
                    break;
                case Message::Stay:
                    GuardedMessage("OnTriggerStay", b, [&] { b->OnTriggerStay(o); });
                    break;
                case Message::Exit:
                    GuardedMessage("OnTriggerExit", b, [&] { b->OnTriggerExit(o); });
                    break;
            }
        },
        &ctx);
}

void PhysicsWorld::DeliverCollision(Collider* self, Collider* other, const Pair& pair, bool selfIsA,
                                    Message message) {
    // Collision is reused; a message sent from inside another one's handler builds its own.
    Collision local;
    Collision& col = deliveryDepth == 0 ? collision : local;
    col.otherCollider = other;
    col.otherBody = other->state->owner;
    col.points.clear();
    col.relVelocity = Vector3::zero();
    col.totalImpulse = Vector3::zero();
    if (message != Message::Exit) {
        // Manifold side A is pair.a when aIsBody0; `self` is on side A when selfIsA matches it.
        const bool selfOnA = selfIsA == pair.aIsBody0;
        Rigidbody* selfBody = self->state->owner;
        Vector3 impulse = Vector3::zero();
        Vector3 relative = Vector3::zero();
        for (const PointInfo& p : pair.points) {
            const Vector3 normalOnB = ToEngine(p.normalOnB);
            const Vector3 normal = selfOnA ? normalOnB : -normalOnB;  // from the other side toward self
            const Vector3 point = ToEngine((p.pointA + p.pointB) * 0.5f);
            col.points.emplace_back(point, normal, p.distance, p.impulse, self, other);
            impulse += normal * p.impulse;
            const Vector3 vSelf = selfBody ? selfBody->GetPointVelocity(point) : Vector3::zero();
            const Vector3 vOther = col.otherBody ? col.otherBody->GetPointVelocity(point) : Vector3::zero();
            relative += vOther - vSelf;
        }
        if (!pair.points.empty()) relative /= static_cast<float>(pair.points.size());
        col.relVelocity = relative;
        col.totalImpulse = impulse;
    }
    struct Context {
        const Collision* collision;
        Ref<Collider> other;
        Message message;
    } ctx{&col, other, message};
    ForEachReceiver(
        self,
        [](Behaviour* b, void* p) {
            auto* c = static_cast<Context*>(p);
            if (!c->other) return;
            switch (c->message) {
                case Message::Enter:
                    GuardedMessage("OnCollisionEnter", b, [&] { b->OnCollisionEnter(*c->collision); });
                    break;
                case Message::Stay:
                    GuardedMessage("OnCollisionStay", b, [&] { b->OnCollisionStay(*c->collision); });
                    break;
                case Message::Exit:
                    GuardedMessage("OnCollisionExit", b, [&] { b->OnCollisionExit(*c->collision); });
                    break;
            }
        },
        &ctx);
}

// ---- the callbacks' rules ----

bool PhysicsWorld::ShouldPair(const PhysObject& a, const PhysObject& b) const {
    if (a.body && a.body == b.body) return false;
    const bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
    if (ta || tb) return a.body || b.body;
    const bool da = a.kind == PhysKind::Body && !a.body->isKinematic();
    const bool db = b.kind == PhysKind::Body && !b.body->isKinematic();
    return da || db;
}

int PhysicsWorld::BodyLayerBits(const Rigidbody* rb) const {
    std::uint32_t bits = 0;
    for (const Collider* c : rb->state->children)
        if (c) bits |= LayerBit(c);
    return static_cast<int>(bits);
}

bool PhysicsWorld::ShouldCollideNow(const btCollisionObject* oa, const btCollisionObject* ob) const {
    const PhysObject* a = Phys(oa);
    const PhysObject* b = Phys(ob);
    if (!a || !b) return false;
    if ((a->body && !a->body->detectCollisions()) || (b->body && !b->body->detectCollisions())) return false;
    const auto bitsA = static_cast<std::uint32_t>(a->kind == PhysKind::Body ? BodyLayerBits(a->body)
                                                                            : LayerBit(a->collider));
    const auto bitsB = static_cast<std::uint32_t>(b->kind == PhysKind::Body ? BodyLayerBits(b->body)
                                                                            : LayerBit(b->collider));
    bool layers = false;
    for (unsigned i = 0; i < 32 && !layers; ++i)
        if (((bitsA >> i) & 1u) && (layerMatrix[i] & bitsB)) layers = true;
    if (!layers) return false;
    if (ignoredPairs.empty()) return true;
    auto each = [](const PhysObject* p, auto&& f) {
        if (p->kind != PhysKind::Body) return f(p->collider);
        for (const Collider* c : p->body->state->children)
            if (c && f(c)) return true;
        return false;
    };
    return !each(a, [&](const Collider* ca) {
        return each(b, [&](const Collider* cb) { return IsIgnored(ca, cb); });
    });
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysObject* p = Phys(object);
    if (!p) return nullptr;
    if (p->kind != PhysKind::Body) return p->collider;
    const auto& children = p->body->state->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
        return children[static_cast<std::size_t>(childIndex)];
    return children.size() == 1 ? children[0] : nullptr;
}

bool PhysicsWorld::PassesQuery(const Collider* c, int mask, bool hitTriggers) const {
    if (!c || (c->isTrigger() && !hitTriggers)) return false;
    return (static_cast<std::uint32_t>(mask) & LayerBit(c)) != 0;
}

}  // namespace engine::detail

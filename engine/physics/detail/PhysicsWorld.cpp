// The physics world itself: the Bullet objects' lifecycle, settings, membership of colliders
// and bodies, placing colliders in Bullet, the sync from the transforms and the fixed step.
// Contact pairs and messages are a ContactPairs, Bullet's callbacks in PhysicsCallbacks.cpp,
// shapes and mass in PhysicsShapes.cpp, the queries in PhysicsQueries.cpp.
#include "engine/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/detail/BulletConvert.h"

namespace engine::detail {
namespace {

// [m/s], [rad/s]: below these for a while a body falls asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Gives 0 for a drag or step that is zero, negative or NaN. The result holds for one step length
// only, so PreStep converts again when the step differs.
float ConvertDrag(float drag, float step) {
    // The engines scale velocity by 1 / (1 + drag * dt) per step; Bullet by (1 - d)^dt.
    if (!(drag > 0) || !(step > 0)) return 0;
    const float perStep = 1.0f / (1.0f + drag * step);
    // Drag 1 at a 0.02 s step: perStep is 0.9804 and its 50th power 0.372, so the damping is
    // 0.628; Bullet then scales by 0.372^0.02 = 0.9804 per step.
    return std::clamp(1.0f - std::pow(perStep, 1.0f / step), 0.0f, 1.0f);
}

}  // namespace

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
}

// AddCollider, AddBody and Simulate call this before they touch Bullet; once the world exists it
// returns at once. The dispatcher is built on the configuration, and the world keeps raw pointers
// to all four parts, which therefore come first.
void PhysicsWorld::EnsureWorld() {
    if (world) return;
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      config.get());
    InstallCallbacks();
    // Static colliders sleep in Bullet; only moved ones need their bounds refreshed.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBullet(gravity));
    placeholderShape = std::make_unique<btSphereShape>(0.01f);
    querySphere = std::make_unique<btSphereShape>(1.0f);
    queryBox = std::make_unique<ResizableBox>();
    queryObject = std::make_unique<btCollisionObject>();
}

// The world goes before the solver, broadphase, dispatcher and configuration, since it uses them
// through raw pointers up to its own destruction.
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
        // Bullet holds raw pointers to the objects freed below, so they leave it first. Taking the
        // last one each time lets the list shrink under the loop.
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
        st.pendingIndex = -1;
        st.needsResolve = st.shapeDirty = true;
    }
    for (Rigidbody* rb : bodies) {
        BodyState& bs = *rb->state;
        bs.body.reset();
        bs.compound.reset();
        bs.children.clear();
        bs.satellites.clear();
        bs.worldIndex = -1;
        bs.massListed = false;
    }
    colliders.clear();
    bodies.clear();
    pending.clear();
    massDirtyBodies.clear();
    contacts.Clear();
    ignoredPairs.clear();
    DestroyWorld();
    // The instance outlives a reset, so settings changed at run time are put back here.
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
    // Bodies ignore the world's gravity (see ApplyBodySettings) and carry their own, so each needs
    // the new value.
    for (Rigidbody* rb : bodies) ApplyBodySettings(rb);
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    // Both rows are written to keep the matrix symmetric: layers 3 and 5 set or clear bit 5 of row
    // 3 and bit 3 of row 5. Both numbers must lie in 0 to 31 for the shifts.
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

// Walks up from the collider's own object and returns the first body that is in the world. A body
// outside the world is passed over, so one further up can own the collider.
Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            if (auto* rb = ObjectCast<Rigidbody>(comp.get()); rb && rb->state && rb->state->worldIndex >= 0)
                return rb;
        }
    }
    return nullptr;
}

// The stored owner can be used only when no resolve waits for this collider and no parent change
// is unprocessed anywhere, since such a change could lie above it.
bool PhysicsWorld::OwnerCurrent(const Collider* c) const {
    const ColliderState& st = *c->state;
    return st.worldIndex >= 0 && !st.needsResolve && Transform::reparented().empty();
}

// pendingIndex is both the place in the list and the mark of being listed, which keeps a collider
// from being listed twice.
void PhysicsWorld::MarkPending(Collider* c) {
    ColliderState& st = *c->state;
    if (st.pendingIndex >= 0 || st.worldIndex < 0) return;
    st.pendingIndex = static_cast<int>(pending.size());
    pending.push_back(c);
}

void PhysicsWorld::LeavePending(Collider* c) {
    ColliderState& st = *c->state;
    if (st.pendingIndex < 0) return;
    // The last entry fills the gap: taking A out of [A, B, C] leaves [C, B] with C at index 0. If
    // the collider is itself the last, the final assignment still leaves it at -1.
    Collider* last = pending.back();
    pending[static_cast<std::size_t>(st.pendingIndex)] = last;
    last->state->pendingIndex = st.pendingIndex;
    pending.pop_back();
    st.pendingIndex = -1;
}

void PhysicsWorld::ShapeChanged(Collider* c) {
    if (c->state->worldIndex < 0) return;
    c->state->shapeDirty = true;
    MarkPending(c);
}

// massDirty says a recompute is due, massListed that the body is in the list. They are apart
// because BodyModeChanged recomputes at once and leaves the entry, which Sync then skips.
void PhysicsWorld::MarkMassDirty(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    if (bs.worldIndex < 0) return;
    bs.massDirty = true;
    if (bs.massListed) return;
    bs.massListed = true;
    massDirtyBodies.push_back(rb);
}

// Covers the object and everything under it, also colliders below a nested body: FindOwner finds
// that body for them again, and SyncCollider sees no change of owner.
void PhysicsWorld::ResolveBelow(const Transform* t) {
    for (const auto& comp : t->gameObject()->components()) {
        if (auto* c = ObjectCast<Collider>(comp.get()); c && c->state && c->state->worldIndex >= 0) {
            c->state->needsResolve = true;
            MarkPending(c);
        }
    }
    for (const Transform* child : t->Children()) ResolveBelow(child);
}

// Only registers the collider. Its owner is looked up and its shape built and placed by the next
// Sync, so several changes before that cost one build. Adding it twice does nothing.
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
    MarkPending(c);
    c->transform()->WatchMoves();
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderState& st = *c->state;
    if (st.worldIndex < 0) return;
    // Unplace reads the owner to find the compound or satellite list, so the owner is cleared only
    // after it.
    Unplace(c);
    LeavePending(c);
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
            // Each half of a key is one collider's instance id; a pair is dropped when either half
            // matches, so no entry outlives the collider's stay in the world.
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
    contacts.Forget(c, inFrameForMessages());
}

// Place alone decides between child, satellite and static object and sets the trigger flag, so
// taking the collider out forces that choice to be made again at the next Sync. Until then it is
// not in Bullet.
void PhysicsWorld::ColliderRebuild(Collider* c) {
    ColliderState& st = *c->state;
    if (st.worldIndex < 0) return;
    Unplace(c);
    st.shapeDirty = true;
    st.needsResolve = true;
    MarkPending(c);
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    EnsureWorld();
    BodyState& bs = *rb->state;
    if (bs.worldIndex >= 0) return;
    bs.worldIndex = static_cast<int>(bodies.size());
    bodies.push_back(rb);
    // children runs parallel to the compound's child list, index for index. A body without solid
    // colliders keeps the placeholder at index 0, marked by null, so the compound is not empty.
    bs.compound = std::make_unique<btCompoundShape>(false, 1);
    bs.compound->addChildShape(btTransform::getIdentity(), placeholderShape.get());
    bs.children.assign(1, nullptr);
    bs.satellites.clear();
    btVector3 inertia(0, 0, 0);
    placeholderShape->calculateLocalInertia(rb->mass(), inertia);
    // No motion state is given: poses go in through the body itself and WriteBodyTransform reads
    // them back. Mass 0 is Bullet's form of a body that forces cannot move.
    btRigidBody::btRigidBodyConstructionInfo info(rb->isKinematic() ? 0 : rb->mass(), nullptr,
                                                  bs.compound.get(), inertia);
    bs.body = std::make_unique<btRigidBody>(info);
    bs.phys = PhysObject{PhysKind::Body, nullptr, rb, this};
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
    // The inertia so far is the placeholder's; the recompute follows in Sync, once the colliders
    // are placed.
    MarkMassDirty(rb);
    rb->transform()->WatchMoves();
    ResolveBelow(rb->transform());  // colliders below it may belong to it now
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
    }
    while (!bs.satellites.empty()) {
        Collider* rider = bs.satellites.back();
        Unplace(rider);
        // Unplace normally takes the rider off the list; the pop makes sure that the loop ends if
        // it did not.
        if (!bs.satellites.empty() && bs.satellites.back() == rider) bs.satellites.pop_back();
    }
    // Every collider it owned, placed or not (a shape that failed to build keeps its owner too),
    // looks for its body again.
    for (Collider* c : colliders) {
        ColliderState& st = *c->state;
        if (st.owner != rb) continue;
        st.owner = nullptr;
        st.needsResolve = true;
        MarkPending(c);
    }
    if (bs.massListed) {
        massDirtyBodies.erase(std::find(massDirtyBodies.begin(), massDirtyBodies.end(), rb));
        bs.massListed = false;
    }
    bs.children.clear();
    bs.satellites.clear();
    // The body leaves Bullet before it is freed, and it is freed before the compound it points at.
    RemoveBodyFromBullet(rb);
    bs.body.reset();
    bs.compound.reset();
    const int index = bs.worldIndex;
    Rigidbody* last = bodies.back();
    bodies[static_cast<std::size_t>(index)] = last;
    last->state->worldIndex = index;
    bodies.pop_back();
    bs.worldIndex = -1;
    // Forces gathered but not yet applied are dropped, so they do not act when the body is added
    // again.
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
    // The flags must be right before the body is added, since Bullet looks at them while adding
    // it.
    ApplyBodySettings(rb);
    AddBodyToBullet(rb);
    for (Collider* c : bs.satellites) AddObjectToBullet(*c->state);
    // Not deferred: a body leaving kinematic mode still has mass 0, and Bullet cannot turn gravity
    // into a force without a mass. RecomputeMass sets the mass and applies the settings again.
    RecomputeMass(rb);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    btRigidBody* body = bs.body.get();
    if (!body) return;
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Both mode flags are cleared first: setMassProps with mass 0 marks a body static, and a
    // former kinematic flag must not stay.
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    // Stops Bullet from giving the body the world's gravity when it is added, so bodies without
    // gravity keep zero.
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
        // Sizes for continuous collision come from the thinnest half extent. With 0.1 the body is
        // swept once it moves more than 0.05 m in a step, as a sphere of radius 0.08. The floor of
        // 0.01 keeps a flat compound from giving zero, which would switch the sweep off.
        const btScalar smallest = std::max(btScalar(0.01), std::min(half.x(), std::min(half.y(), half.z())));
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        body->setCcdMotionThreshold(0);
        body->setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorld::ApplyMassProperties(Rigidbody* rb) {
    MarkMassDirty(rb);
}

void PhysicsWorld::AddBodyToBullet(Rigidbody* rb) {
    btRigidBody* body = rb->state->body.get();
    // Group 1 with mask -1, as in AddObjectToBullet, passes Bullet's group and mask test between
    // such objects, so layers play no part here.
    world->addRigidBody(body, 1, -1);
    if (rb->isKinematic()) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, the state of a
        // body that was kinematic.
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
}

void PhysicsWorld::RemoveBodyFromBullet(Rigidbody* rb) {
    btRigidBody* body = rb->state->body.get();
    if (!body || !world) return;
    // Before the removal, which destroys the manifolds that WakeTouching searches.
    WakeTouching(body);
    world->removeRigidBody(body);
}

void PhysicsWorld::AddObjectToBullet(ColliderState& st) {
    btCollisionObject* obj = st.object.get();
    world->addCollisionObject(obj, 1, -1);
    if (st.phys.kind == PhysKind::Satellite) {
        obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A static object starts asleep so that Bullet's bounds update passes it by;
        // UpdateChildPlacement refreshes the bounds when it moves.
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
        // A manifold can exist while only the bounds overlap; without contact points nothing rests
        // there.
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
    // com is in the transform's axes without scale: p = (1, 0, 0) and com = (0, 0.5, 0) without
    // rotation give the origin (1, 0.5, 0). WriteBodyTransform does the reverse.
    return ToBullet(p + q * rb->state->com, q);
}

void PhysicsWorld::TeleportBody(Rigidbody* rb, const btTransform& frame) {
    BodyState& bs = *rb->state;
    bs.body->setCenterOfMassTransform(frame);
    UpdateAabb(bs.body.get());
    // A sleeping body would otherwise hang at its new place. Its velocity is kept.
    if (!rb->isKinematic()) bs.body->activate(true);
    MoveSatellites(rb);
}

void PhysicsWorld::MoveSatellites(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    const btTransform& frame = bs.body->getWorldTransform();
    // Satellites are objects of their own in Bullet, so they follow the body only through this
    // loop, with localInBody as the fixed offset.
    for (Collider* c : bs.satellites) {
        ColliderState& st = *c->state;
        st.shapeWorld = frame * st.localInBody;
        st.object->setWorldTransform(st.shapeWorld);
        st.object->setInterpolationWorldTransform(st.shapeWorld);
        UpdateAabb(st.object.get());
    }
}

// Needs a built shape, a resolved owner and a collider that is not placed. It becomes a child of
// its body's compound, a satellite that rides along with a body, or a static object when it has no
// owner.
void PhysicsWorld::Place(Collider* c, const ShapeGeometry& g) {
    ColliderState& st = *c->state;
    Rigidbody* owner = st.owner;
    st.shapeWorld = ToBullet(g.frame.position, g.frame.rotation);
    // The no-response flag belongs to a whole collision object, so a trigger cannot sit among
    // solid children; Bullet's triangle mesh shape is not made for moving dynamic bodies.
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
        MarkMassDirty(owner);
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
        st.phys = PhysObject{satellite ? PhysKind::Satellite : PhysKind::Static, c, owner, this};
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

// Needs the owner the collider was placed with. Does nothing when it is not placed, so callers
// need not ask.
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
        // Manifolds belong to the whole body, so everything that touches it is woken, not only
        // what touched this child.
        WakeTouching(bs.body.get());
        // Bullet moves the last child into the freed slot; the list follows.
        bs.compound->removeChildShapeByIndex(index);
        bs.children[static_cast<std::size_t>(index)] = bs.children.back();
        bs.children.pop_back();
        // Removing index 0 of [A, B, C] gives [C, B], and C takes index 0. If the last child was
        // removed, no other index changes.
        if (index < static_cast<int>(bs.children.size()) && bs.children[static_cast<std::size_t>(index)])
            bs.children[static_cast<std::size_t>(index)]->state->childIndex = index;
        if (bs.children.empty()) {
            bs.compound->addChildShape(btTransform::getIdentity(), placeholderShape.get());
            bs.children.push_back(nullptr);
        }
        MarkMassDirty(st.owner);
    }
    st.placed = false;
    st.childIndex = -1;
}

// Carries a new pose or size to Bullet without replacing the object. resized forces the update
// even at an equal pose, because the compound holds bounds computed from the old size.
void PhysicsWorld::UpdateChildPlacement(Collider* c, bool resized) {
    ColliderState& st = *c->state;
    if (st.childIndex >= 0) {
        BodyState& bs = *st.owner->state;
        const btTransform local = bs.body->getWorldTransform().inverse() * st.shapeWorld;
        if (!resized && SamePose(local, st.localInBody)) return;  // moved along with its body
        st.localInBody = local;
        bs.compound->updateChildTransform(st.childIndex, st.localInBody, true);
        MarkMassDirty(st.owner);  // the centre of mass and inertia follow the shape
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

// ---- sync ----

void PhysicsWorld::SyncBody(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    const std::uint64_t version = rb->transform()->changeVersion();
    if (version == bs.seenVersion) return;
    const btTransform frame = BodyFrame(rb);  // reading the pose re-arms the version
    bs.seenVersion = version;
    // A new version with an equal pose moves nothing and wakes nothing.
    if (!SamePose(frame, bs.body->getWorldTransform())) TeleportBody(rb, frame);
}

// Finds the cheapest way to bring Bullet up to date: nothing, a new pose, a resize in place, or a
// full replacement. The owner is settled first, since it decides how the collider is placed.
void PhysicsWorld::SyncCollider(Collider* c) {
    ColliderState& st = *c->state;
    const std::uint64_t version = c->transform()->changeVersion();
    const bool moved = version != st.seenVersion;
    if (st.needsResolve) {
        Rigidbody* owner = FindOwner(c);
        st.needsResolve = false;
        if (owner != st.owner) {
            // Still with the old owner, whose lists Unplace edits.
            Unplace(c);
            st.owner = owner;
        }
    }
    if (st.placed && !moved && !st.shapeDirty) return;
    // A shape that failed is not tried again on each move, which would log the same error every
    // time; only a changed shape gets another try.
    if (st.failed && !st.shapeDirty) {
        st.seenVersion = version;
        return;
    }
    const ShapeGeometry g = GeometryOf(*c);
    st.seenVersion = version;
    const bool mesh = g.kind == ShapeKind::ConvexMesh || g.kind == ShapeKind::TriangleMesh;
    // Scale is baked into a mesh's vertices, so a mesh needs a rebuild when it changes; a plain
    // move or turn does not.
    const bool replace = !st.placed || !st.shape || st.kind != g.kind ||
                         (mesh && (st.shapeDirty || !(g.scale == st.geometry.scale)));
    if (replace) {
        // Out of Bullet before BuildShape, which may free the shape in use.
        Unplace(c);
        st.shapeDirty = false;
        st.failed = !BuildShape(c, g);
        if (!st.failed) Place(c, g);
        return;
    }
    st.shapeDirty = false;
    bool resized = false;
    if (!mesh) {
        // Only boxes, spheres and capsules of unchanged kind get here. BuildShape keeps their
        // shape object, so the pointers Bullet holds remain good.
        const ShapeGeometry& old = st.geometry;
        resized = !(old.halfExtents == g.halfExtents) || old.radius != g.radius ||
                  old.halfSegment != g.halfSegment || old.axis != g.axis;
        if (resized) BuildShape(c, g);
    }
    st.geometry.frame = g.frame;
    st.shapeWorld = ToBullet(g.frame.position, g.frame.rotation);
    UpdateChildPlacement(c, resized);
}

void PhysicsWorld::SyncMoved() {
    const std::vector<Transform*>& moved = Transform::movedWatched();
    // Bodies first: a moved collider's place in its body's compound is taken relative to the
    // body's new pose. Syncing writes no transform, so the list holds still under the walk.
    for (std::size_t i = 0; i < moved.size(); ++i)
        for (const auto& comp : moved[i]->gameObject()->components())
            if (auto* rb = ObjectCast<Rigidbody>(comp.get()); rb && rb->state && rb->state->worldIndex >= 0)
                SyncBody(rb);
    for (std::size_t i = 0; i < moved.size(); ++i)
        for (const auto& comp : moved[i]->gameObject()->components())
            if (auto* c = ObjectCast<Collider>(comp.get()); c && c->state && c->state->worldIndex >= 0)
                SyncCollider(c);
    Transform::ClearMovedWatched();
}

// Order matters: parent changes mark colliders for a new owner, moved and pending colliders are
// then placed, and the masses come last because placing marks bodies dirty.
void PhysicsWorld::Sync() {
    if (!world) return;
    const std::vector<Transform*>& reparented = Transform::reparented();
    if (!reparented.empty()) {
        // Owners may differ anywhere below a transform whose parent changed.
        for (std::size_t i = 0; i < reparented.size(); ++i) ResolveBelow(reparented[i]);
        Transform::ClearReparented();
    }
    if (!Transform::movedWatched().empty()) SyncMoved();
    // By index: a list that changed under the walk is still walked to its end.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Collider* c = pending[i];
        // Cleared before the sync, so a collider marked again meanwhile is appended and still
        // reached by this walk.
        c->state->pendingIndex = -1;
        SyncCollider(c);
    }
    pending.clear();
    for (std::size_t i = 0; i < massDirtyBodies.size(); ++i) {
        Rigidbody* rb = massDirtyBodies[i];
        rb->state->massListed = false;
        if (rb->state->massDirty) RecomputeMass(rb);
    }
    massDirtyBodies.clear();
}

// ---- stepping ----

void PhysicsWorld::Simulate(float step) {
    // Written as a negation so that NaN is refused as well.
    if (!(step > 0) || !std::isfinite(step)) {
        Debug::LogError("[Physics] Simulate needs a step > 0");
        return;
    }
    // Messages go out while the flag is set, so a receiver that calls Simulate ends up here.
    if (simulating) {
        Debug::LogError("[Physics] Simulate was called from inside a physics step; ignored");
        return;
    }
    EnsureWorld();
    simulating = true;
    Sync();
    PreStep(step);
    // With 0 substeps Bullet takes exactly one step of the given length and keeps no remainder for
    // later.
    world->stepSimulation(step, 0, step);
    PostStep();
    // After PostStep, so that receivers of messages see transforms already written.
    contacts.Collect(*dispatcher);
    contacts.Send();
    simulating = false;
}

// Turns what was requested since the last step into Bullet state: moves first, then velocities and
// forces. Requests for a kinematic body other than moves are dropped.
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
            // A request may hold only a position or only a rotation; the other half comes from the
            // current pose, with the centre of mass taken off again. The full pose is stored
            // because PostStep writes it to a kinematic transform.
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
            // Without requests the body is left alone, since activating it each step would keep it
            // from ever falling asleep.
            if (pending) {
                // Setting a velocity bypasses the linear and angular factors, so frozen axes are
                // masked by hand; the apply calls mask by themselves.
                body->setLinearVelocity(body->getLinearVelocity() +
                                        ToBullet(bs.velocityChange) * body->getLinearFactor());
                body->applyCentralForce(ToBullet(bs.force));
                body->applyTorque(ToBullet(bs.torque));
                body->applyTorqueImpulse(ToBullet(bs.angularImpulse));
                // An angular acceleration of 10 rad/s^2 over 0.02 s adds 0.2 rad/s.
                body->setAngularVelocity(body->getAngularVelocity() +
                                         ToBullet(bs.angularChange + bs.angularAcceleration * step) *
                                             body->getAngularFactor());
                body->activate(true);
            }
        }
        bs.force = bs.velocityChange = bs.torque = bs.angularImpulse = bs.angularChange =
            bs.angularAcceleration = Vector3::zero();
        // Read after any activation above: PostStep uses it to write back a body that falls asleep
        // during a step in which it still moved.
        bs.activeBeforeStep = body->isActive();
    }
}

void PhysicsWorld::PostStep() {
    for (Rigidbody* rb : bodies) {
        BodyState& bs = *rb->state;
        if (rb->isKinematic()) {
            if (bs.movedThisStep) {
                // The requested pose is written as it was given, without the round trip through
                // Bullet's frame.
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
        // Undoes BodyFrame: the transform's position is the body origin less the rotated centre of
        // mass.
        t->SetPositionAndRotation(ToEngine(w.getOrigin()) - q * bs.com, q);
    }
    t->MoveSeen();  // reads the pose, which re-arms the change version
    bs.seenVersion = t->changeVersion();
    // Every collider in the world on the body's own object belongs to it (or waits for a resolve
    // on its own list), so with these marked the transform has nothing left to sync.
    for (Collider* c : bs.children)
        if (c && c->transform() == t) c->state->seenVersion = bs.seenVersion;
    MoveSatellites(rb);
    for (Collider* c : bs.satellites)
        if (c->transform() == t) c->state->seenVersion = bs.seenVersion;
}

}  // namespace engine::detail

// The contact side of the physics world: which Bullet objects pair (the broadphase filter and
// the near callback), the material of each contact point, the pair records of each step and the
// trigger and collision messages sent from them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/detail/Guard.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

// [m] solid surfaces this close count as touching for contact messages (the engines' default
// contact offset); trigger overlaps need real overlap.
constexpr float kContactOffset = 0.01f;

// A null object and an object without a user pointer both give null, and callers treat null as not
// taking part. The cast needs object user pointers to be PhysObject pointers.
PhysObject* Phys(const btCollisionObject* object) {
    return object ? static_cast<PhysObject*>(object->getUserPointer()) : nullptr;
}

// The kind test comes first because a Body object stands for a set of children, not one collider.
// Such an object therefore never counts as a trigger here.
bool IsTriggerObject(const PhysObject& p) {
    return p.kind != PhysKind::Body && p.collider->isTrigger();
}

// Gives the form layer masks and layerMatrix rows use: layer 0 is 1, layer 3 is 8.
std::uint32_t LayerBit(const Collider* c) {
    return 1u << static_cast<unsigned>(c->gameObject()->layer());
}

// ---- materials ----

const PhysicMaterial& MaterialOf(const Collider* c) {
    // Returning a reference is possible because the fallback is static and outlives the contact
    // callback that reads it.
    static const PhysicMaterial defaults;
    return c && c->sharedMaterial() ? *c->sharedMaterial() : defaults;
}

// The ranks matter by their order alone: Maximum beats Multiply, which beats Minimum, which beats
// Average.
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

// For a triangle of a mesh the inner wrapper's temporary shape has no user pointer, so the search
// climbs to the parent that does. Null at the end leads MaterialOf to the defaults.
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
    // Larger of dynamic and static per side first, then the combine mode: 0.6 and 0.2, both
    // Average, give 0.4.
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
    const PhysObject* p0 = Phys(o0);
    // Checking p0 is enough to reach the world; ShouldCollideNow does its own null check for both
    // objects.
    if (!p0 || !p0->world->ShouldCollideNow(o0, o1)) {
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
    // Runs when Bullet considers creating a pair, not on each step, so a rule that may change
    // between steps belongs in NearCallback.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = Phys(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = Phys(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && a->world->ShouldPair(*a, *b);
    }
};

}  // namespace

// The unsigned order used here may differ from the signed order in FindOrAddPair for negative ids,
// but the key is the same either way since it ignores argument order.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<std::uint32_t>(a->GetInstanceID()),
         ib = static_cast<std::uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<std::uint64_t>(ia) << 32) | ib;
}

// Needs the dispatcher and world already built. The filter is held in a member because the pair
// cache stores just its address.
void PhysicsWorld::InstallContactCallbacks() {
    dispatcher->setNearCallback(&NearCallback);
    pairFilter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    gContactAddedCallback = &ContactAdded;
}

// The table ends with size 0, which FindOrAddPair checks for before probing. No exits are sent, so
// a pair still touching on the next CollectPairs is reported as a new Enter.
void PhysicsWorld::ClearPairs() {
    pairs.clear();
    pairCount = 0;
    pairTable.clear();
    stamp = 0;
}

// ---- messages ----

std::size_t PhysicsWorld::FindSlot(std::uint64_t key) const {
    // Works as a mask because table sizes are powers of two: 64, then doubled. An empty table
    // would make the mask wrap round, so callers make sure it has slots.
    const std::size_t mask = pairTable.size() - 1;
    // The multiplication mixes both ids into the bits that are kept, so neighbouring ids spread
    // over the table. The linear probe that follows ends at the key's slot or at the empty slot
    // where it belongs; it stops because IndexPair keeps at least half the slots free.
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (pairTable[slot].key != 0 && pairTable[slot].key != key) slot = (slot + 1) & mask;
    return slot;
}

void PhysicsWorld::IndexPair(std::size_t index) {
    // The new record is already in pairCount. In a table of 64, a count of 31 still fits (64 > 64
    // is false), while 32 makes 66 > 64 and grows it to 128.
    if ((pairCount + 1) * 2 > pairTable.size()) {
        // Positions depend on the mask, so a new size means inserting the existing records again.
        // The new one is left out of that loop and written last, where it also replaces the slot
        // of a dead record with the same key.
        pairTable.assign(std::max<std::size_t>(64, pairTable.size() * 2), PairSlot{});
        for (std::size_t i = 0; i < pairCount; ++i)
            if (i != index) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
    }
    pairTable[FindSlot(pairs[index].key)] = PairSlot{pairs[index].key, index};
}

// Slots hold indexes into pairs, so this must follow any reordering. It keeps the table's size,
// and wiping it whole avoids the gaps that removing single entries would leave in probe chains.
void PhysicsWorld::RebuildPairTable() {
    std::fill(pairTable.begin(), pairTable.end(), PairSlot{});
    for (std::size_t i = 0; i < pairCount; ++i) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
}

PhysicsWorld::Pair& PhysicsWorld::FindOrAddPair(Collider* a, Collider* b) {
    // Fixes which collider is pair.a, so a contact reported in either order reaches the same
    // record.
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    const std::uint64_t key = PairKey(a, b);
    if (!pairTable.empty()) {
        // A slot can outlive its record, so the index, the key and the dead flag are all checked.
        // A dead match is not revived: a fresh record is made and takes over the slot.
        const PairSlot& slot = pairTable[FindSlot(key)];
        if (slot.key == key && slot.index < pairCount && pairs[slot.index].key == key &&
            !pairs[slot.index].dead)
            return pairs[slot.index];
    }
    // Records past pairCount are leftovers whose point storage is reused, hence the field-by-field
    // reset below. Growing the vector moves the records, so a returned reference is valid just
    // until the next call that adds one.
    if (pairCount == pairs.size()) pairs.emplace_back();
    const std::size_t index = pairCount++;
    Pair& pair = pairs[index];
    pair.a = a;
    pair.b = b;
    pair.key = key;
    // CollectPairs raises stamp to at least 1 before adding records, so 0 marks this one as not
    // yet seen and its first point sets it up.
    pair.seenStamp = 0;
    pair.trigger = false;
    pair.touching = false;
    pair.dead = false;
    pair.points.clear();
    IndexPair(index);
    return pair;
}

void PhysicsWorld::CollectPairs() {
    // A new stamp makes the previous step's records out of date at once, without visiting them;
    // those not found again below are ended by SendMessages.
    ++stamp;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps manifolds for pairs that are merely near each other, so an empty one means
        // no contact.
        if (points == 0) continue;
        const PhysObject* p0 = Phys(m->getBody0());
        const PhysObject* p1 = Phys(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = IsTriggerObject(*p0) || IsTriggerObject(*p1);
        // At a distance of 0.004 solids count as touching while a trigger does not; at -0.001 both
        // do.
        const float limit = trigger ? 0.0f : kContactOffset;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            // The indexes name the child when the object is a body with several colliders; for
            // other kinds ColliderOf ignores them.
            Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Pair& pair = FindOrAddPair(c0, c1);
            // One pair can have many points, even over several manifolds. The first point of this
            // step drops the old ones and later points are added to it.
            if (pair.seenStamp != stamp) {
                pair.seenStamp = stamp;
                pair.points.clear();
                pair.trigger = trigger;
                // Bullet's order of the two objects is unrelated to the id order of a and b.
                // Remembering it lets DeliverCollision turn the normals the right way.
                pair.aIsBody0 = pair.a.get() == c0;
            }
            // Trigger messages carry just the other collider, so their points are not stored.
            if (!trigger)
                pair.points.push_back(PointInfo{pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
                                                pt.m_normalWorldOnB, pt.getDistance(),
                                                pt.getAppliedImpulse()});
        }
    }
}

// Repeats the rules per collider, because the object-level test uses the union of a body's layers
// and state may have changed since the step. A body with children on layers 0 and 3 may collide
// through 3; contacts of the child on 0 are dropped here if its layer does not match.
bool PhysicsWorld::PairValid(Collider* a, Collider* b, bool trigger) const {
    Rigidbody* ra = a->state->owner;
    Rigidbody* rb = b->state->owner;
    if (ra && ra == rb) return false;
    if (!LayersCollide(a->gameObject()->layer(), b->gameObject()->layer())) return false;
    if (IsIgnored(a, b)) return false;
    if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions())) return false;
    // Same demands as in ShouldPair, now read from the owners: a trigger needs some rigidbody,
    // solids need one that is not kinematic.
    if (trigger) return ra || rb;
    return (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
}

void PhysicsWorld::SendMessages() {
    // Records made during the pass (none are: handlers cannot step) would wait for the next one.
    const std::size_t count = pairCount;
    bool anyDead = false;
    for (std::size_t i = 0; i < count; ++i) {
        Pair& pair = pairs[i];
        // ForgetPairs may have ended this record, possibly from a handler earlier in this pass;
        // its exits were dealt with there.
        if (pair.dead) {
            anyDead = true;
            continue;
        }
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        // A reference that has gone null means the collider no longer exists, so the record ends
        // without an Exit.
        if (!a || !b) {
            pair.dead = true;
            anyDead = true;
            continue;
        }
        // A seenStamp of 41 against a stamp of 42 means the last step found no contact. Leaving
        // the world or breaking a rule also counts as having stopped.
        const bool touching =
            pair.seenStamp == stamp && InWorld(a) && InWorld(b) && PairValid(a, b, pair.trigger);
        if (touching) {
            const Message message = pair.touching ? Message::Stay : Message::Enter;
            // Set before delivery, so if a handler makes ForgetPairs run on this pair, it sees the
            // pair as entered and can send the matching Exit.
            pair.touching = true;
            Deliver(pair, message);
        } else {
            const bool wasTouching = pair.touching;
            pair.touching = false;
            // Marked dead before the Exit goes out, so a ForgetPairs call from that handler skips
            // the record and no second Exit follows. A pair that had not entered ends silently.
            pair.dead = true;
            anyDead = true;
            if (wasTouching) Deliver(pair, Message::Exit);
        }
    }
    if (!anyDead) return;
    // Dead records move behind the live ones, keeping their storage.
    std::size_t kept = 0;
    // Live records keep their order. For live, dead, live, the third is swapped into place 1 and
    // kept ends at 2. Swapping instead of erasing saves the dead records' point buffers.
    for (std::size_t i = 0; i < pairCount; ++i) {
        if (pairs[i].dead) continue;
        if (kept != i) std::swap(pairs[kept], pairs[i]);
        ++kept;
    }
    // Lets go of the colliders while the records wait for reuse.
    for (std::size_t i = kept; i < pairCount; ++i) {
        pairs[i].a = nullptr;
        pairs[i].b = nullptr;
    }
    // The count must be cut before the rebuild, which indexes the records below pairCount.
    pairCount = kept;
    RebuildPairTable();
}

// Marks records instead of moving them, so it can run from a handler while SendMessages is walking
// the same array.
void PhysicsWorld::ForgetPairs(Collider* c, bool sendExits) {
    for (std::size_t i = 0; i < pairCount; ++i) {
        Pair& pair = pairs[i];
        if (pair.dead || (pair.a.get() != c && pair.b.get() != c)) continue;
        const bool wasTouching = pair.touching;
        pair.touching = false;
        pair.dead = true;  // its table slot stays until the next pass; the key never comes back
        // Just pairs that had entered owe an Exit, and it goes to the other side alone; the
        // collider that is leaving gets none.
        if (!sendExits || !wasTouching) continue;
        Collider* other = pair.a.get() == c ? pair.b.get() : pair.a.get();
        if (!other) continue;
        if (pair.trigger) {
            DeliverTrigger(other, c, Message::Exit);
        } else {
            // The fourth argument tells whether the receiver is pair.a, since here either side can
            // be the one that stays.
            DeliverCollision(other, c, pair, pair.a.get() == other, Message::Exit);
        }
    }
}

void PhysicsWorld::Deliver(Pair& pair, Message message) {
    if (pair.trigger) {
        // The two sides are told in turn, a first. The references are tested again before the
        // second call because the first side's handlers may have destroyed either collider.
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
    // Null when the collider sits on the rigidbody's own object, so its behaviours are not called
    // twice.
    GameObject* bodyObject = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    // A handler can cause further deliveries, such as exits from ForgetPairs. Each nesting level
    // takes its own list, so an inner delivery does not overwrite the one being walked outside.
    const auto depth = static_cast<std::size_t>(deliveryDepth++);
    if (receiverScratch.size() <= depth) receiverScratch.resize(depth + 1);
    receiverScratch[depth].clear();
    // Receivers are gathered before the first call because handlers may add or remove components,
    // which would disturb a walk over the live list.
    for (GameObject* go : {own, bodyObject}) {
        if (!go || !go->activeInHierarchy()) continue;
        for (const auto& comp : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) receiverScratch[depth].emplace_back(b);
    }
    // The list is looked up by depth each time, not held by reference: a nested delivery may
    // resize receiverScratch and move it.
    for (std::size_t k = 0; k < receiverScratch[depth].size(); ++k) {
        Behaviour* b = receiverScratch[depth][k].get();
        // An earlier receiver may have destroyed this behaviour or deactivated its object since
        // the list was made.
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        call(b, context);
    }
    receiverScratch[depth].clear();
    // Has to balance the increment above; DeliverCollision reads the depth to decide whether the
    // shared Collision is free.
    --deliveryDepth;
}

void PhysicsWorld::DeliverTrigger(Collider* self, Collider* other, Message message) {
    // The callback is a plain function pointer and cannot capture, so its data travels through
    // this struct. It may live on the stack because ForEachReceiver finishes before returning.
    struct Context {
        Ref<Collider> other;
        Message message;
    } ctx{other, message};
    ForEachReceiver(
        self,
        [](Behaviour* b, void* p) {
            auto* c = static_cast<Context*>(p);
            // Read anew for each receiver: once one of them destroys the other collider, the
            // remaining ones are skipped.
            Collider* o = c->other.get();
            if (!o) return;
            switch (c->message) {
                case Message::Enter:
                    Guarded(
                        "OnTriggerEnter", b, [&] { b->OnTriggerEnter(o); }, "[Physics]");
                    break;
                case Message::Stay:
                    Guarded(
                        "OnTriggerStay", b, [&] { b->OnTriggerStay(o); }, "[Physics]");
                    break;
                case Message::Exit:
                    Guarded(
                        "OnTriggerExit", b, [&] { b->OnTriggerExit(o); }, "[Physics]");
                    break;
            }
        },
        &ctx);
}

void PhysicsWorld::DeliverCollision(Collider* self, Collider* other, const Pair& pair, bool selfIsA,
                                    Message message) {
    // Collision is reused; a message sent from inside another one's handler builds its own.
    Collision local;
    // At depth 0 no handler is running and the member can be refilled. Deeper down an outer
    // handler may still be reading it, so the local one is used.
    Collision& col = deliveryDepth == 0 ? collision : local;
    col.otherCollider = other;
    col.otherBody = other->state->owner;
    col.points.clear();
    col.relVelocity = Vector3::zero();
    col.totalImpulse = Vector3::zero();
    // An Exit carries the other collider and body but no points, with zero velocity and impulse.
    if (message != Message::Exit) {
        // Manifold side A is pair.a when aIsBody0; `self` is on side A when selfIsA matches it.
        const bool selfOnA = selfIsA == pair.aIsBody0;
        Rigidbody* selfBody = self->state->owner;
        Vector3 impulse = Vector3::zero();
        Vector3 relative = Vector3::zero();
        for (const PointInfo& p : pair.points) {
            const Vector3 normalOnB = ToEngine(p.normalOnB);
            // Bullet's normal points toward side A, so it is kept for a receiver on A and flipped
            // for one on B. If pair.a was body 1 and self is pair.b, both flags are false, they
            // match, and self is on side A.
            const Vector3 normal = selfOnA ? normalOnB : -normalOnB;  // from the other side toward self
            // Midway between the two surface points, so both sides are given the same position.
            const Vector3 point = ToEngine((p.pointA + p.pointB) * 0.5f);
            col.points.emplace_back(point, normal, p.distance, p.impulse, self, other);
            // Sums the impulses along the normals; friction impulses are not included.
            impulse += normal * p.impulse;
            // Velocity is taken at the contact point, so a body's spin counts. A side without a
            // rigidbody is treated as standing still.
            const Vector3 vSelf = selfBody ? selfBody->GetPointVelocity(point) : Vector3::zero();
            const Vector3 vOther = col.otherBody ? col.otherBody->GetPointVelocity(point) : Vector3::zero();
            relative += vOther - vSelf;
        }
        // Averages over the points: 2 and 4 along one axis give 3. The test avoids dividing by
        // zero when no points were stored.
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
            // Receivers after one that destroyed the other collider get no message, since the
            // Collision still names it.
            if (!c->other) return;
            switch (c->message) {
                case Message::Enter:
                    Guarded(
                        "OnCollisionEnter", b, [&] { b->OnCollisionEnter(*c->collision); }, "[Physics]");
                    break;
                case Message::Stay:
                    Guarded(
                        "OnCollisionStay", b, [&] { b->OnCollisionStay(*c->collision); }, "[Physics]");
                    break;
                case Message::Exit:
                    Guarded(
                        "OnCollisionExit", b, [&] { b->OnCollisionExit(*c->collision); }, "[Physics]");
                    break;
            }
        },
        &ctx);
}

// ---- the callbacks' rules ----

bool PhysicsWorld::ShouldPair(const PhysObject& a, const PhysObject& b) const {
    // The null test keeps two objects without a body from being taken for parts of the same one.
    if (a.body && a.body == b.body) return false;
    const bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
    if (ta || tb) return a.body || b.body;
    const bool da = a.kind == PhysKind::Body && !a.body->isKinematic();
    const bool db = b.kind == PhysKind::Body && !b.body->isKinematic();
    return da || db;
}

// Null children are skipped, and a body without colliders yields 0, which matches no layer and so
// collides with nothing.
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
    // Either body can switch collisions off for the pair; objects without a body have no such
    // switch.
    if ((a->body && !a->body->detectCollisions()) || (b->body && !b->body->detectCollisions())) return false;
    const auto bitsA = static_cast<std::uint32_t>(a->kind == PhysKind::Body ? BodyLayerBits(a->body)
                                                                            : LayerBit(a->collider));
    const auto bitsB = static_cast<std::uint32_t>(b->kind == PhysKind::Body ? BodyLayerBits(b->body)
                                                                            : LayerBit(b->collider));
    bool layers = false;
    // Tests rows of layerMatrix against B's bits and stops at the first match.
    for (unsigned i = 0; i < 32 && !layers; ++i)
        if (((bitsA >> i) & 1u) && (layerMatrix[i] & bitsB)) layers = true;
    if (!layers) return false;
    if (ignoredPairs.empty()) return true;
    // Treats a single-collider object and a body's children alike, stopping at the first collider
    // for which f returns true.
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

// Null also covers a body with several children and no usable index, where naming one would be a
// guess; CollectPairs drops such points.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysObject* p = Phys(object);
    if (!p) return nullptr;
    if (p->kind != PhysKind::Body) return p->collider;
    const auto& children = p->body->state->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
        return children[static_cast<std::size_t>(childIndex)];
    return children.size() == 1 ? children[0] : nullptr;
}

// A trigger passes just when hitTriggers is set, and its layer must still be in the mask.
bool PhysicsWorld::PassesQuery(const Collider* c, int mask, bool hitTriggers) const {
    if (!c || (c->isTrigger() && !hitTriggers)) return false;
    return (static_cast<std::uint32_t>(mask) & LayerBit(c)) != 0;
}

}  // namespace engine::detail

// The contact pairs of the world's steps and the trigger and collision messages sent from them:
// which colliders touch after a step, which of them entered, stay or left, and the calls of the
// receivers' hooks.
#include "engine/physics/detail/ContactPairs.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/detail/Guard.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

// [m] solid surfaces this close count as touching for contact messages (the engines' default
// contact offset); trigger overlaps need real overlap.
constexpr float kContactOffset = 0.01f;

}  // namespace

// Starts with scratch lists for four nested deliveries; ForEachReceiver adds more when handlers
// nest deeper.
ContactPairs::ContactPairs(const PhysicsWorld& physicsWorld) : world(physicsWorld) {
    receiverScratch.resize(4);
}

void ContactPairs::Clear() {
    pairs.clear();
    pairCount = 0;
    pairTable.clear();
    stamp = 0;
}

// Open addressing with linear probing: returns the slot holding the key, or the free slot where it
// belongs. Key 0 marks a free slot. The table must not be empty and its size must be a power of
// two for the mask to work, and it needs a free slot or the search for an absent key would not
// end.
std::size_t ContactPairs::FindSlot(std::uint64_t key) const {
    const std::size_t mask = pairTable.size() - 1;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (pairTable[slot].key != 0 && pairTable[slot].key != key) slot = (slot + 1) & mask;
    return slot;
}

void ContactPairs::IndexPair(std::size_t index) {
    // Keeps the table at most half full. pairCount already includes the new record, so a table of
    // 64 doubles at the 32nd pair: (32 + 1) * 2 = 66 > 64. Growing moves every slot, so the older
    // records are entered again and the new one follows below.
    if ((pairCount + 1) * 2 > pairTable.size()) {
        pairTable.assign(std::max<std::size_t>(64, pairTable.size() * 2), PairSlot{});
        for (std::size_t i = 0; i < pairCount; ++i)
            if (i != index) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
    }
    pairTable[FindSlot(pairs[index].key)] = PairSlot{pairs[index].key, index};
}

void ContactPairs::RebuildPairTable() {
    std::fill(pairTable.begin(), pairTable.end(), PairSlot{});
    for (std::size_t i = 0; i < pairCount; ++i) pairTable[FindSlot(pairs[i].key)] = PairSlot{pairs[i].key, i};
}

// Returns the live record of two colliders in either order, or starts one. The reference holds
// only until the next call, since adding a record can move the storage.
ContactPairs::Pair& ContactPairs::FindOrAdd(Collider* a, Collider* b) {
    // Ordering by instance ID gives (a, b) and (b, a) the same key, so a touching pair has one
    // record.
    if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
    const std::uint64_t key = PairKey(a, b);
    if (!pairTable.empty()) {
        const PairSlot& slot = pairTable[FindSlot(key)];
        // A slot may still point at a record Forget marked dead, so a matching key alone is not
        // enough.
        if (slot.key == key && slot.index < pairCount && pairs[slot.index].key == key &&
            !pairs[slot.index].dead)
            return pairs[slot.index];
    }
    // Records past pairCount are left over from earlier passes and are reused with the capacity of
    // their point lists; that is why each field is reset below.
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

// Reads Bullet's manifolds after a step and marks the pairs found with the current stamp. It sends
// nothing; Send later treats a record without this stamp as no longer touching.
void ContactPairs::Collect(btCollisionDispatcher& dispatcher) {
    ++stamp;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const PhysObject* p0 = PhysOf(m->getBody0());
        const PhysObject* p1 = PhysOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool trigger = IsTriggerObject(*p0) || IsTriggerObject(*p1);
        // Distance is negative when shapes overlap. A gap of 0.005 counts for solid colliders but
        // not for a trigger, which needs 0 or less.
        const float limit = trigger ? 0.0f : kContactOffset;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            Collider* c0 = world.ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = world.ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Pair& pair = FindOrAdd(c0, c1);
            // Several manifolds can lead to the same pair. Only the first point of this step
            // clears the old list; later ones add to it.
            if (pair.seenStamp != stamp) {
                pair.seenStamp = stamp;
                pair.points.clear();
                pair.trigger = trigger;
                // Pair order follows instance IDs and manifold order does not, so the match is
                // kept for DeliverCollision to orient the normals.
                pair.aIsBody0 = pair.a.get() == c0;
            }
            if (!trigger)
                pair.points.push_back(PointInfo{pt.getPositionWorldOnA(), pt.getPositionWorldOnB(),
                                                pt.m_normalWorldOnB, pt.getDistance(),
                                                pt.getAppliedImpulse()});
        }
    }
}

// Applies the current settings again at send time, so a layer, ignore or detectCollisions change
// ends a contact even if the manifold is still there. Both colliders must be alive.
bool ContactPairs::PairValid(Collider* a, Collider* b, bool trigger) const {
    Rigidbody* ra = world.OwnerOf(a);
    Rigidbody* rb = world.OwnerOf(b);
    if (ra && ra == rb) return false;
    if (!world.LayersCollide(a->gameObject()->layer(), b->gameObject()->layer())) return false;
    if (world.IsIgnored(a, b)) return false;
    if ((ra && !ra->detectCollisions()) || (rb && !rb->detectCollisions())) return false;
    // A trigger needs a body on at least one side, and a kinematic one will do. Solid contact
    // needs a non-kinematic body, so a kinematic body against a bare collider reports triggers but
    // no collisions.
    if (trigger) return ra || rb;
    return (ra && !ra->isKinematic()) || (rb && !rb->isKinematic());
}

// Turns the stamps into messages: a pair touching now gets Enter the first time and Stay after
// that; one that stopped gets a single Exit and is retired. Run it after Collect, or the stamps
// describe the previous step.
void ContactPairs::Send() {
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
            pair.seenStamp == stamp && world.InWorld(a) && world.InWorld(b) && PairValid(a, b, pair.trigger);
        if (touching) {
            const Message message = pair.touching ? Message::Stay : Message::Enter;
            // Set before the handlers run, so that a Forget called from one of them sees the pair
            // as touching and can send its Exit.
            pair.touching = true;
            Deliver(pair, message);
        } else {
            const bool wasTouching = pair.touching;
            // Cleared before delivery, so a Forget from inside an Exit handler does not send the
            // Exit twice.
            pair.touching = false;
            pair.dead = true;
            anyDead = true;
            if (wasTouching) Deliver(pair, Message::Exit);
        }
    }
    if (!anyDead) return;
    // Dead records move behind the live ones, keeping their storage.
    std::size_t kept = 0;
    // Live records move forward in order: from live, dead, live, the third swaps into index 1 and
    // the dead one ends at index 2.
    for (std::size_t i = 0; i < pairCount; ++i) {
        if (pairs[i].dead) continue;
        if (kept != i) std::swap(pairs[kept], pairs[i]);
        ++kept;
    }
    // Retired records drop their collider references but stay allocated.
    for (std::size_t i = kept; i < pairCount; ++i) {
        pairs[i].a = nullptr;
        pairs[i].b = nullptr;
    }
    pairCount = kept;
    // Compaction changed the indices the table stores, so it is filled again from the live
    // records.
    RebuildPairTable();
}

// Ends every pair of a collider that is leaving. With sendExits, only the other side is told, and
// only if it had received an Enter. Records are marked dead and not moved, because this may run
// while Send is looping over them.
void ContactPairs::Forget(Collider* c, bool sendExits) {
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

void ContactPairs::Deliver(Pair& pair, Message message) {
    if (pair.trigger) {
        if (pair.a && pair.b) DeliverTrigger(pair.a.get(), pair.b.get(), message);
        // Checked again because a handler of the first delivery may have destroyed either
        // collider.
        if (pair.a && pair.b) DeliverTrigger(pair.b.get(), pair.a.get(), message);
    } else {
        if (pair.a && pair.b) DeliverCollision(pair.a.get(), pair.b.get(), pair, true, message);
        if (pair.a && pair.b) DeliverCollision(pair.b.get(), pair.a.get(), pair, false, message);
    }
}

// Calls the hook on the behaviours of the collider's own object, then on those of its body's
// object if that is a different one.
void ContactPairs::ForEachReceiver(Collider* self, void (*call)(Behaviour*, void*), void* context) {
    GameObject* own = self->gameObject();
    Rigidbody* rb = world.OwnerOf(self);
    GameObject* bodyObject = rb && rb->gameObject() != own ? rb->gameObject() : nullptr;
    // Each nesting level has its own list, so a message sent from inside a handler does not
    // overwrite the list being walked.
    const auto depth = static_cast<std::size_t>(deliveryDepth++);
    if (receiverScratch.size() <= depth) receiverScratch.resize(depth + 1);
    receiverScratch[depth].clear();
    for (GameObject* go : {own, bodyObject}) {
        if (!go || !go->activeInHierarchy()) continue;
        // Receivers are gathered before any is called, as a handler may add or remove components
        // and upset a direct loop.
        for (const auto& comp : go->components())
            if (auto* b = ObjectCast<Behaviour>(comp.get())) receiverScratch[depth].emplace_back(b);
    }
    // The list is looked up by depth each time, since a nested delivery may resize receiverScratch
    // and move it. Receivers destroyed or deactivated by an earlier handler are skipped.
    for (std::size_t k = 0; k < receiverScratch[depth].size(); ++k) {
        Behaviour* b = receiverScratch[depth][k].get();
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        call(b, context);
    }
    receiverScratch[depth].clear();
    --deliveryDepth;
}

// The context holds a Ref rather than a bare pointer, so the remaining receivers are skipped once
// a handler destroys the other collider.
void ContactPairs::DeliverTrigger(Collider* self, Collider* other, Message message) {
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

// Builds the Collision as seen from `self`, then sends it. An Exit carries no points and zero
// velocity and impulse.
void ContactPairs::DeliverCollision(Collider* self, Collider* other, const Pair& pair, bool selfIsA,
                                    Message message) {
    // Collision is reused; a message sent from inside another one's handler builds its own.
    Collision local;
    Collision& col = deliveryDepth == 0 ? collision : local;
    col.otherCollider = other;
    col.otherBody = world.OwnerOf(other);
    col.points.clear();
    col.relVelocity = Vector3::zero();
    col.totalImpulse = Vector3::zero();
    if (message != Message::Exit) {
        // Manifold side A is pair.a when aIsBody0; `self` is on side A when selfIsA matches it.
        const bool selfOnA = selfIsA == pair.aIsBody0;
        Rigidbody* selfBody = world.OwnerOf(self);
        Vector3 impulse = Vector3::zero();
        Vector3 relative = Vector3::zero();
        for (const PointInfo& p : pair.points) {
            const Vector3 normalOnB = ToEngine(p.normalOnB);
            // Bullet's normal points from B toward A, so it is flipped when self is on side B.
            const Vector3 normal = selfOnA ? normalOnB : -normalOnB;  // from the other side toward self
            const Vector3 point = ToEngine((p.pointA + p.pointB) * 0.5f);
            col.points.emplace_back(point, normal, p.distance, p.impulse, self, other);
            impulse += normal * p.impulse;
            const Vector3 vSelf = selfBody ? selfBody->GetPointVelocity(point) : Vector3::zero();
            const Vector3 vOther = col.otherBody ? col.otherBody->GetPointVelocity(point) : Vector3::zero();
            // Velocity of the other side as seen from self, averaged over the points below: self
            // falling at (0, -3, 0) onto a bare collider gives (0, 3, 0).
            relative += vOther - vSelf;
        }
        // With no points the sum stays zero and a division by 0 is avoided.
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

}  // namespace engine::detail

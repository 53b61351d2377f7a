// Internal to engine/physics: the contact pairs of the world's steps and the trigger and collision
// messages sent from them. The physics world owns one and drives it after each step.
#pragma once

#include <LinearMath/btVector3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;

namespace engine::detail {

class PhysicsWorld;

class ContactPairs {
public:
    // The world answers which body owns a collider, whether it is in the world and which pairs
    // its rules let touch; it outlives this.
    explicit ContactPairs(const PhysicsWorld& physicsWorld);

    // After a step: the touching colliders of Bullet's manifolds, with this step's points.
    void Collect(btCollisionDispatcher& dispatcher);
    // Enter or Stay for every pair touching now, Exit for the ones that stopped; those records go.
    void Send();
    // A collider leaves for good: its records go, with exits to the other sides when sendExits.
    void Forget(Collider* c, bool sendExits);
    // Every record dropped, without messages (Loop::Reset).
    void Clear();

private:
    struct PointInfo {
        btVector3 pointA, pointB, normalOnB;  // normalOnB points from B toward A
        float distance;
        float impulse;
    };
    struct Pair {
        Ref<Collider> a, b;  // a has the smaller instance id
        std::uint64_t key = 0;
        std::uint64_t seenStamp = 0;
        bool trigger = false;
        bool touching = false;  // entered and not yet exited
        bool dead = false;
        std::vector<PointInfo> points;  // this step's (a is A when `aIsBody0`)
        bool aIsBody0 = true;
    };
    enum class Message { Enter, Stay, Exit };

    Pair& FindOrAdd(Collider* a, Collider* b);
    bool PairValid(Collider* a, Collider* b, bool trigger) const;
    void Deliver(Pair& pair, Message message);
    void DeliverTrigger(Collider* self, Collider* other, Message message);
    void DeliverCollision(Collider* self, Collider* other, const Pair& pair, bool selfIsA, Message message);
    void ForEachReceiver(Collider* self, void (*call)(Behaviour*, void*), void* context);

    const PhysicsWorld& world;

    // Records [0, pairCount) are live; the ones after keep their storage for reuse, and the index
    // is an open-addressing table (key 0 = empty), so new contacts allocate nothing once warm.
    std::vector<Pair> pairs;
    std::size_t pairCount = 0;
    struct PairSlot {
        std::uint64_t key = 0;
        std::size_t index = 0;
    };
    std::vector<PairSlot> pairTable;
    std::size_t FindSlot(std::uint64_t key) const;
    void IndexPair(std::size_t index);
    void RebuildPairTable();
    std::uint64_t stamp = 0;  // of the last Collect

    Collision collision;  // reused between messages
    std::vector<std::vector<Ref<Behaviour>>> receiverScratch;
    int deliveryDepth = 0;  // messages sent from inside a receiver's hook
};

}  // namespace engine::detail

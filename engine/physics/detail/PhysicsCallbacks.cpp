// The world's Bullet callbacks and the rules they apply: which objects pair (the broadphase
// filter), which pairs collide this step (the near callback) and the material of each contact
// point. Bullet reaches the world through the objects' and shapes' user pointers.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

// Layer 5 gives 0x20. The shift is defined for layers 0 to 31, so the layer has to stay in that
// range.
std::uint32_t LayerBit(const Collider* c) {
    return 1u << static_cast<unsigned>(c->gameObject()->layer());
}

// ---- materials ----

const PhysicMaterial& MaterialOf(const Collider* c) {
    // One default material for the whole program, so the returned reference stays valid; it serves
    // a null collider as well as one without a material.
    static const PhysicMaterial defaults;
    return c && c->sharedMaterial() ? *c->sharedMaterial() : defaults;
}

// Order of precedence when two materials ask for different modes; the higher number wins in
// Combine. The return after the switch covers a value outside the enum.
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

// Walks from the innermost shape outwards and stops at the first user pointer, so a compound's
// child is found before the compound itself. The cast relies on shape user pointers being Collider
// pointers.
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
    // The contact point takes one friction value here, so each material first contributes the
    // larger of its two: dynamic 0.4 and static 0.6 enter Combine as 0.6.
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
    const PhysObject* p0 = PhysOf(o0);
    if (!p0 || !p0->world->ShouldCollideNow(o0, o1)) {
        // A pair has no algorithm until Bullet has processed it once, and then there are no
        // manifolds to empty either.
        if (pair.m_algorithm) {
            // Static so its storage is reused from call to call. It is emptied first because
            // getAllContactManifolds appends.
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
    // With this filter installed, Bullet asks it instead of comparing collision groups and masks,
    // so ShouldPair alone decides which proxies pair.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysObject* a = PhysOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const PhysObject* b = PhysOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && a->world->ShouldPair(*a, *b);
    }
};

}  // namespace

// The smaller id goes into the high half, so both argument orders give one key: ids 7 and 3 become
// 0x0000000300000007. Negative ids are compared as large unsigned values. Key 0 would need both
// ids to be 0.
std::uint64_t PairKey(const Collider* a, const Collider* b) {
    auto ia = static_cast<std::uint32_t>(a->GetInstanceID()),
         ib = static_cast<std::uint32_t>(b->GetInstanceID());
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<std::uint64_t>(ia) << 32) | ib;
}

// The dispatcher and the world must exist before this runs. Bullet keeps a raw pointer to the
// filter, which is why pairFilter owns it for as long as the pair cache can ask.
void PhysicsWorld::InstallCallbacks() {
    dispatcher->setNearCallback(&NearCallback);
    pairFilter = std::make_unique<PairFilter>();
    world->getPairCache()->setOverlapFilterCallback(pairFilter.get());
    // This is a Bullet global, shared by the whole process. Bullet calls it for contacts where at
    // least one object carries the custom material callback flag.
    gContactAddedCallback = &ContactAdded;
}

// ---- the callbacks' rules ----

bool PhysicsWorld::ShouldPair(const PhysObject& a, const PhysObject& b) const {
    // Keeps the objects of one rigidbody from pairing with each other, such as its trigger with
    // its solid compound.
    if (a.body && a.body == b.body) return false;
    const bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
    // An overlap with a trigger needs a rigidbody on at least one side; a kinematic one is enough
    // here, unlike for solid pairs below.
    if (ta || tb) return a.body || b.body;
    // The kind is tested before the body is dereferenced, since other kinds may have none. Two
    // kinematic bodies, or a kinematic and a static object, do not pair.
    const bool da = a.kind == PhysKind::Body && !a.body->isKinematic();
    const bool db = b.kind == PhysKind::Body && !b.body->isKinematic();
    return da || db;
}

// Union over the body's colliders: children on layers 0 and 3 give 0b1001, or 9. With layer 31 the
// int turns negative, so callers should use it as bits, not as a number.
int PhysicsWorld::BodyLayerBits(const Rigidbody* rb) const {
    std::uint32_t bits = 0;
    for (const Collider* c : rb->state->children)
        if (c) bits |= LayerBit(c);
    return static_cast<int>(bits);
}

// Tests child by child because one and the same collider has to satisfy mask, trigger rule and
// skip filter together; a union of layers could not tell that.
bool PhysicsWorld::BodyPassesQuery(const Rigidbody* rb, int mask, bool hitTriggers,
                                   const ColliderFilter* skip) const {
    for (const Collider* c : rb->state->children)
        if (PassesQuery(c, mask, hitTriggers, skip)) return true;
    return false;
}

bool PhysicsWorld::ShouldCollideNow(const btCollisionObject* oa, const btCollisionObject* ob) const {
    const PhysObject* a = PhysOf(oa);
    const PhysObject* b = PhysOf(ob);
    if (!a || !b) return false;
    if ((a->body && !a->body->detectCollisions()) || (b->body && !b->body->detectCollisions())) return false;
    const auto bitsA = static_cast<std::uint32_t>(a->kind == PhysKind::Body ? BodyLayerBits(a->body)
                                                                            : LayerBit(a->collider));
    const auto bitsB = static_cast<std::uint32_t>(b->kind == PhysKind::Body ? BodyLayerBits(b->body)
                                                                            : LayerBit(b->collider));
    bool layers = false;
    // One layer of A whose matrix row contains one of B's layers is enough. With A on layers 0 and
    // 3 and B on layer 5, bit 5 in row 3 lets the pair through even when row 0 lacks it.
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

// For a body, childIndex selects from its children in order. With three children, 1 gives the
// second and -1 gives null because the choice is ambiguous; with a single child, -1 still finds
// it.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const PhysObject* p = PhysOf(object);
    if (!p) return nullptr;
    if (p->kind != PhysKind::Body) return p->collider;
    const auto& children = p->body->state->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(children.size()))
        return children[static_cast<std::size_t>(childIndex)];
    return children.size() == 1 ? children[0] : nullptr;
}

// The mask is treated as unsigned bits, so -1 selects all 32 layers.
bool PhysicsWorld::PassesQuery(const Collider* c, int mask, bool hitTriggers) const {
    if (!c || (c->isTrigger() && !hitTriggers)) return false;
    return (static_cast<std::uint32_t>(mask) & LayerBit(c)) != 0;
}

}  // namespace engine::detail

// Once warm, fixed steps with a walking character, a trigger it stands in, a resting contact and
// the usual queries allocate nothing in our code.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

#include "tests/support/CountingAllocator.h"

using testsupport::allocations;
using testsupport::counting;

namespace {

using namespace engine;

// Warms up a small physics scene, then counts heap allocations over 100 more fixed steps and
// expects none. Three behaviours supply the load: one counts trigger and contact messages, one
// drives a character and casts around it, and one moves and resizes a box between queries. Their
// tallies are checked after the count, so a zero from a scene that had stopped working would still
// fail. The pointers they use must be set before the loop runs.
class Counter : public Behaviour {
public:
    int messages = 0;
    void OnTriggerEnter(Collider*) override { ++messages; }
    void OnTriggerStay(Collider*) override { ++messages; }
    void OnCollisionEnter(const Collision&) override { ++messages; }
    void OnCollisionStay(const Collision& c) override { messages += c.contactCount() > 0 ? 1 : 0; }
};

// Walks in a circle, as a character controller drives its body, and casts for ground each step.
class Walker : public Behaviour {
public:
    Rigidbody* body = nullptr;
    // Kept as members so the storage grown while warming up is still there in the counted steps; a
    // local vector would start empty each time.
    std::vector<RaycastHit> hits;
    std::vector<Collider*> near;
    float t = 0;
    int grounded = 0;
    void FixedUpdate() override {
        t += 0.02f;
        // The vertical speed is passed through unchanged, so gravity still acts on the body. t
        // advances by the 0.02 s of each step, so the path is a circle of radius 2 m.
        body->SetVelocity({2 * std::cos(t), body->velocity().y, 2 * std::sin(t)});
        const Vector3 origin = transform()->position();
        RaycastHit hit;
        if (Physics::SphereCast(origin, 0.4f, Vector3::down(), hit, 1.3f)) ++grounded;
        Physics::Raycast(origin, Vector3::down(), hit, 2.0f, Physics::DefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore);
        Physics::RaycastNonAlloc(origin, Vector3::down(), hits, 10.0f);
        Physics::OverlapSphereNonAlloc(origin, 1.0f, near);
    }
};

// Moves a static gate under its parent and resizes it between two queries of each step, so the
// moved and waiting lists fill and empty every step.
class Shifter : public Behaviour {
public:
    BoxCollider* gate = nullptr;
    float t = 0;
    int hits = 0;
    void FixedUpdate() override {
        t += 0.02f;
        transform()->SetPosition({8 + std::sin(t), 0, 0});
        RaycastHit hit;
        // Triggers are skipped because the zone's top at y = 2 lies above the gate's, at most
        // 1.75, and would be met first. The gate's centre stays within 1 m of x = 8 and the
        // resized box reaches 2 m each way, so the ray keeps meeting it.
        if (Physics::Raycast({8, 5, 0}, Vector3::down(), hit, 10.0f, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
            hit.collider() == gate)
            ++hits;
        gate->SetSize({4, 1.0f + 0.5f * std::cos(t), 1});
        if (Physics::Raycast({8, 5, 0}, Vector3::down(), hit, 10.0f, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
            hit.collider() == gate)
            ++hits;
    }
};

TEST(PhysicsAllocationTest, WarmFixedStepsAllocateNothing) {
    Loop loop;
    for (int i = 0; i < 50; ++i) {
        GameObject* tile = GameObject::Create("Tile " + std::to_string(i));
        // Ten columns by five rows, tops at y = 0: tile 0 is centred at x = -10, z = -5 and tile
        // 49 at x = 8, z = 3.
        tile->transform()->SetPosition(
            {static_cast<float>(i % 10) * 2 - 10, -0.5f, static_cast<float>(i / 10) * 2 - 5});
        tile->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
    }
    GameObject* zone = GameObject::Create("Zone");
    auto* volume = zone->AddComponent<BoxCollider>();
    volume->SetSize({30, 4, 30});
    volume->SetIsTrigger(true);
    Counter* zoneCounter = zone->AddComponent<Counter>();

    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({0, 1, 0});
    player->AddComponent<CapsuleCollider>()->SetHeight(2);
    auto* body = player->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    Walker* walker = player->AddComponent<Walker>();
    walker->body = body;
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({6, 0.5f, 3});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    Counter* crateCounter = crate->AddComponent<Counter>();
    GameObject* gateParent = GameObject::Create("Gate Parent");
    GameObject* gate = GameObject::Create("Gate");
    gate->transform()->SetParent(gateParent->transform(), false);
    gate->transform()->SetLocalPosition({0, 1, 0});
    Shifter* shifter = gateParent->AddComponent<Shifter>();
    shifter->gate = gate->AddComponent<BoxCollider>();

    loop.Run(150, 0.02f);
    const int before = zoneCounter->messages + crateCounter->messages;
    allocations = 0;
    counting = true;
    loop.Run(100, 0.02f);
    // Counting ends before the expectations, so that anything they allocate is not added.
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(zoneCounter->messages + crateCounter->messages, before + 150);  // stays kept coming
    EXPECT_GT(walker->grounded, 200);
    // Two casts a step over 150 + 100 steps give at most 500 hits.
    EXPECT_GT(shifter->hits, 400);
}

}  // namespace

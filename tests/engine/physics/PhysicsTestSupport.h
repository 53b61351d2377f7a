// Test fixture for engine/physics: a fresh loop per test, helpers that build bodies and colliders,
// and a behaviour that journals every physics message it receives ("Box.TriggerEnter(Zone)").
#pragma once

#include <gtest/gtest.h>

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
#include "engine/physics/SphereCollider.h"

namespace physicstest {

using Journal = std::vector<std::string>;

// Supplies the shared setup for the physics tests: a loop, short builders for objects, colliders
// and bodies, and a recorder of messages. The fixture points a static of the recorder at its own
// journal, so the listeners in a test write to one list in the order the messages arrive. A test
// builds its scene, calls Steps(), then reads and empties the journal with Take() or
// TakeChanges(). Because that static is shared, only one fixture may be alive at a time.
class Listener : public engine::Behaviour {
public:
    // Null outside a fixture's lifetime, in which case Write() drops the message.
    static inline Journal* journal = nullptr;
    bool recordStays = true;
    // From the last collision enter.
    engine::Vector3 lastNormal, lastImpulse;
    int lastContactCount = 0;
    engine::Collider* lastThisCollider = nullptr;

    void OnTriggerEnter(engine::Collider* other) override { Write("TriggerEnter", other); }
    void OnTriggerStay(engine::Collider* other) override {
        if (recordStays) Write("TriggerStay", other);
    }
    void OnTriggerExit(engine::Collider* other) override { Write("TriggerExit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        Write("CollisionEnter", c.collider());
        lastContactCount = c.contactCount();
        // The contact count may be zero, and then index 0 must not be read.
        lastNormal = c.contactCount() ? c.GetContact(0).normal() : engine::Vector3::zero();
        lastThisCollider = c.contactCount() ? c.GetContact(0).thisCollider() : nullptr;
        lastImpulse = c.impulse();
    }
    void OnCollisionStay(const engine::Collision& c) override {
        if (recordStays) Write("CollisionStay", c.collider());
    }
    void OnCollisionExit(const engine::Collision& c) override { Write("CollisionExit", c.collider()); }

private:
    void Write(const char* what, engine::Collider* other) {
        if (journal) journal->push_back(name() + "." + what + "(" + (other ? other->name() : "null") + ")");
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Listener::journal = &journal; }
    ~PhysicsTest() override {
        // Reset comes first so that messages sent while the scene is torn down still have a
        // journal to go to. The pointer is cleared afterwards because the journal dies with the
        // fixture.
        loop.Reset();
        Listener::journal = nullptr;
    }

    static engine::GameObject* Object(const std::string& name, const engine::Vector3& position) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // Placed before a collider is added, so the shape starts out at its position.
        go->transform()->SetPosition(position);
        return go;
    }
    static engine::BoxCollider* Box(const std::string& name, const engine::Vector3& position,
                                    const engine::Vector3& size = engine::Vector3::one()) {
        auto* box = Object(name, position)->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    static engine::SphereCollider* Sphere(const std::string& name, const engine::Vector3& position,
                                          float radius = 0.5f) {
        auto* sphere = Object(name, position)->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(radius);
        return sphere;
    }
    static engine::Rigidbody* Body(engine::Component* on, bool kinematic = false) {
        auto* rb = on->gameObject()->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    // A 40 x 1 x 40 static ground whose top is at y = 0.
    static engine::BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    static Listener* Listen(engine::Component* on) { return on->gameObject()->AddComponent<Listener>(); }

    // Fixed steps through the loop (one per frame).
    void Steps(int count) { loop.Run(count, 0.02f); }

    Journal Take() {
        Journal out;
        // Swapping empties the member in place, so the pointer held by the listeners stays valid.
        out.swap(journal);
        return out;
    }
    // The journal without stay lines, then empties it.
    Journal TakeChanges() {
        Journal out;
        // The match is made anywhere in the line, so object names in a test must not contain Stay.
        for (auto& line : Take())
            if (line.find("Stay") == std::string::npos) out.push_back(line);
        return out;
    }

    // Declared before the loop, so it is destroyed after it.
    Journal journal;
    engine::Loop loop;
};

}  // namespace physicstest

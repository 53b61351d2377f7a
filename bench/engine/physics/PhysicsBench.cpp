// The cost of one fixed step of the game's physics: a character capsule walking on a land of 200
// static colliders, the Bullet step with its message pass, and the ground sensor's sphere cast;
// beside it the same step in raw Bullet, set up as the engine sets it up, as its floor.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RawBulletWorld.h"
#include "bench/support/SideBySide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// A land like the authored ones: a 20 x 10 grid of tiles with every fourth one raised as a step,
// a few of them turned, plus some spheres and one trigger volume over the middle.
void BuildLand() {
    int made = 0;
    for (int x = 0; x < 20; ++x) {
        for (int z = 0; z < 9; ++z, ++made) {
            GameObject* tile = GameObject::Create("Tile " + std::to_string(made));
            const float raise = (x + z) % 4 == 0 ? 0.3f : 0.0f;
            tile->transform()->SetPosition({(x - 10) * 2.0f, -0.5f + raise, (z - 4) * 2.0f});
            if ((x * 7 + z) % 5 == 0) tile->transform()->SetRotation(Quaternion::Euler(0, 15, 0));
            tile->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        }
    }
    for (; made < 199; ++made) {
        GameObject* rock = GameObject::Create("Rock " + std::to_string(made));
        rock->transform()->SetPosition({(made % 10) * 3.0f - 15, 0.2f, 9.0f});
        rock->AddComponent<SphereCollider>()->SetRadius(0.6f);
    }
    GameObject* zone = GameObject::Create("Land Trigger");
    zone->transform()->SetPosition({0, 2, 0});
    auto* volume = zone->AddComponent<BoxCollider>();
    volume->SetSize({40, 4, 18});
    volume->SetIsTrigger(true);
}

// The player's own layer, left out of the sensor's mask as the game's sensor leaves it out: the
// cast starts inside the capsule and must sweep down to the ground, not stop at the capsule.
constexpr int kPlayerLayer = 8;

// The engine's side: the land, a character capsule with a body, walked in a circle of 2 m so it
// crosses tiles and steps without leaving the land, and the ground sensor's sweep after each step.
class OurScene {
public:
    OurScene() {
        Physics::SetAutoSimulation(false);
        BuildLand();
        GameObject* player = GameObject::Create("Player");
        player->SetLayer(kPlayerLayer);
        player->transform()->SetPosition({0, 1.2f, 0});
        auto* capsule = player->AddComponent<CapsuleCollider>();
        capsule->SetHeight(1.5f);
        capsule->SetCenter({0, 0.25f, 0});
        body = player->AddComponent<Rigidbody>();
        body->SetFreezeRotation(true);
        for (int i = 0; i < 100; ++i) Step();  // warm: pairs, pools and caches
        swept = 0;
        hits = 0;
    }

    void Step() {
        t += 0.02f;
        const Vector3 v = body->velocity();
        body->SetVelocity({2 * std::cos(t), v.y, 2 * std::sin(t)});
        Physics::Simulate(0.02f);
        RaycastHit hit;
        const Vector3 origin = body->transform()->position() + Vector3(0, 0.25f, 0);
        if (Physics::SphereCast(origin, 0.4f, Vector3::down(), hit, 1.25f,
                                Physics::DefaultRaycastLayers & ~(1 << kPlayerLayer),
                                QueryTriggerInteraction::Ignore)) {
            swept += hit.distance();
            ++hits;
        }
    }

    Loop loop;
    Rigidbody* body = nullptr;
    float t = 0;
    double swept = 0;
    long hits = 0;
};

// A real sweep: nearly every step hits the ground, at a distance above zero.
void ReportSweeps(benchmark::State& state, double swept, long hits) {
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["mean_hit_m"] = hits > 0 ? swept / static_cast<double>(hits) : 0;
}

void BM_FixedStepOnLandWithSphereCast(benchmark::State& state) {
    OurScene scene;
    for (auto _ : state) scene.Step();
    ReportSweeps(state, scene.swept, scene.hits);
}
BENCHMARK(BM_FixedStepOnLandWithSphereCast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Skips the player's own body, as the engine's layer mask does.
struct SweepSkippingSelf : btCollisionWorld::ClosestConvexResultCallback {
    SweepSkippingSelf(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// The floor: the same land, body and sweep in raw Bullet with the engine's settings (dynamic AABB
// tree, sequential-impulse solver, statics asleep so their bounds are not refreshed, the body as a
// compound of one capsule, rotation frozen, one 0.02 s substep).
class RawScene {
public:
    RawScene() {
        int made = 0;
        for (int x = 0; x < 20; ++x) {
            for (int z = 0; z < 9; ++z, ++made) {
                const float raise = (x + z) % 4 == 0 ? 0.3f : 0.0f;
                btQuaternion turn = btQuaternion::getIdentity();
                if ((x * 7 + z) % 5 == 0) turn.setRotation(btVector3(0, 1, 0), btRadians(15));
                AddStatic(new btBoxShape(btVector3(1, 0.5f, 1)),
                          btTransform(turn, btVector3((x - 10) * 2.0f, -0.5f + raise, (z - 4) * 2.0f)),
                          false);
            }
        }
        for (; made < 199; ++made)
            AddStatic(
                new btSphereShape(0.6f),
                btTransform(btQuaternion::getIdentity(), btVector3((made % 10) * 3.0f - 15, 0.2f, 9.0f)),
                false);
        AddStatic(new btBoxShape(btVector3(20, 2, 9)),
                  btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)), true);

        compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.25f, 0)), &capsule);
        btVector3 inertia(0, 0, 0);
        compound.calculateLocalInertia(1, inertia);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &compound, inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.2f, 0)));
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setSleepingThresholds(0.1f, 0.1f);
        raw.World().addRigidBody(body.get());
        for (int i = 0; i < 100; ++i) Step();
        swept = 0;
        hits = 0;
    }
    ~RawScene() { raw.World().removeRigidBody(body.get()); }

    void Step() {
        t += 0.02f;
        const btVector3 v = body->getLinearVelocity();
        body->setLinearVelocity(btVector3(2 * std::cos(t), v.y(), 2 * std::sin(t)));
        body->activate();
        raw.World().stepSimulation(0.02f, 0, 0.02f);
        const btVector3 origin = body->getWorldTransform().getOrigin() + btVector3(0, 0.25f, 0);
        const btVector3 end = origin - btVector3(0, 1.25f, 0);
        SweepSkippingSelf sweep(origin, end, body.get());
        raw.World().convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), origin),
                                    btTransform(btQuaternion::getIdentity(), end), sweep);
        if (sweep.hasHit()) {
            swept += sweep.m_closestHitFraction * 1.25;
            ++hits;
        }
    }

    double swept = 0;
    long hits = 0;

private:
    void AddStatic(btCollisionShape* shape, const btTransform& at, bool trigger) {
        raw.AddStatic(std::unique_ptr<btCollisionShape>(shape), at, trigger);
    }

    benchsupport::RawBulletWorld raw;
    btCapsuleShape capsule{0.5f, 0.5f};  // radius 0.5, 1.5 m tall in all
    btCompoundShape compound{false, 1};
    std::unique_ptr<btRigidBody> body;
    btSphereShape probe{0.4f};
    float t = 0;
};

void BM_RawBulletStepWithSphereCast(benchmark::State& state) {
    RawScene scene;
    for (auto _ : state) scene.Step();
    ReportSweeps(state, scene.swept, scene.hits);
}
BENCHMARK(BM_RawBulletStepWithSphereCast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Both side by side, step by step (taking turns at going first), so the machine's load falls on
// both alike: the time is ours, `ratio` is ours / raw over the same steps.
void BM_StepWithSphereCastRatio(benchmark::State& state) {
    OurScene ours;
    RawScene raw;
    benchsupport::SideBySide(
        state, [&] { ours.Step(); }, [&] { raw.Step(); });
    ReportSweeps(state, ours.swept, ours.hits);
}
BENCHMARK(BM_StepWithSphereCastRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

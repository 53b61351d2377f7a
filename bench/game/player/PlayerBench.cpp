// The player's per-step cost on a land of 200 static colliders: the controller's fixed step
// (motor set-up, sensor cast, velocity) plus the physics step, and the whole frame around it.
// Beside each fixed-step case, its floor: the same land, body and sensor casts in raw Bullet,
// set up as the engine sets them up.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/RawBulletWorld.h"
#include "bench/support/SideBySide.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/Sensor.h"

namespace {

using engine::Vector3;

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr float kSpacing = 4;

// 200 boxes side by side with small steps between them (a walkable land), and a character
// walking across it.
class Land {
public:
    explicit Land(Sensor::CastType sensor) {
        for (int i = 0; i < kColumns; ++i) {
            for (int j = 0; j < kRows; ++j) {
                engine::GameObject* go = engine::GameObject::Create("Tile");
                go->transform()->SetPosition(
                    Vector3(i * kSpacing, -0.5f - 0.05f * ((i + j) % 3), j * kSpacing));
                go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(kSpacing, 1, kSpacing));
            }
        }
        engine::GameObject* root = engine::GameObject::Create("Player");
        root->SetActive(false);
        root->transform()->SetPosition(start);
        root->AddComponent<engine::CapsuleCollider>();
        root->AddComponent<engine::Rigidbody>();
        root->AddComponent<Mover>()->sensorType = sensor;
        player = root->AddComponent<PlayerController>();
        player->deadFallVelocity = -25;
        engine::GameObject* graphic = engine::GameObject::Create("Graphic");
        graphic->transform()->SetParent(root->transform(), false);
        graphic->AddComponent<PlayerGraphic>();
        root->SetActive(true);
        player->SetIsActivated(true);
        loop.Run(100, 0.02f);  // settled
        player->ChangeInput(engine::Vector2(1, 0.3f));
    }

    // Back to the start before walking off the land.
    void KeepOnLand() {
        if (player->transform()->position().x > (kColumns - 2) * kSpacing ||
            player->transform()->position().z > (kRows - 2) * kSpacing)
            player->GetMover()->SetPosition(start);
    }

    engine::Loop loop;
    PlayerController* player = nullptr;
    const Vector3 start = Vector3(2, 1, 2);
};

void FixedStep(benchmark::State& state, Sensor::CastType sensor) {
    Land land(sensor);
    engine::Physics::SetAutoSimulation(false);
    for (auto _ : state) {
        land.player->FixedUpdate();
        engine::Physics::Simulate(0.02f);
        land.KeepOnLand();
    }
    if (!land.player->IsGrounded()) state.SkipWithError("the character lost the ground");
}

void BM_PlayerFixedStepRaycast(benchmark::State& state) {
    FixedStep(state, Sensor::CastType::Raycast);
}
void BM_PlayerFixedStepSpherecast(benchmark::State& state) {
    FixedStep(state, Sensor::CastType::Spherecast);
}
void BM_PlayerFixedStepRayArray(benchmark::State& state) {
    FixedStep(state, Sensor::CastType::RaycastArray);
}

// The whole frame of one fixed step: loop phases, the controller's frame update, physics.
void BM_PlayerFrame(benchmark::State& state) {
    Land land(Sensor::CastType::Raycast);
    for (auto _ : state) {
        land.loop.Step(0.02f);
        land.KeepOnLand();
    }
}

// ---- raw Bullet floors ----

// The character as the engine builds it with the motor's defaults (2 m tall, 1 m thick, a quarter
// of the height left free below it while grounded): a 1.5 m capsule of radius 0.5 whose centre
// is the body's centre of mass, 0.25 m above the transform; the sensor casts down from that
// centre.
constexpr float kCapsuleRadius = 0.5f;
constexpr float kCapsuleHeight = 1.5f;
constexpr float kCentreAbovePosition = 0.25f;
constexpr float kHoverDistance = 1.25f;               // sensor origin to ground while grounded [m]
constexpr float kCastLength = 1.25f * 1.001f + 0.5f;  // base range plus the grounded extension [m]
constexpr float kSensorRadius = 0.4f;                 // sphere radius and the ray ring's radius [m]
constexpr float kStep = 0.02f;                        // [s]
const btVector3 kWalk(7.0f, 0.0f, 2.1f);              // input (1, 0.3) at the walking speed [m/s]

// Closest hit skipping the character's own body, as the sensor's layer parking does.
struct RaySkippingSelf : btCollisionWorld::ClosestRayResultCallback {
    RaySkippingSelf(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};
struct SweepSkippingSelf : btCollisionWorld::ClosestConvexResultCallback {
    SweepSkippingSelf(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (proxy->m_clientObject == self) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

// The land and the character in a btDiscreteDynamicsWorld with the engine's settings: dynamic
// AABB tree, sequential-impulse solver, static bounds not refreshed, static against static never
// paired, the body a compound of one capsule with rotation frozen and gravity left to the
// controller, one 0.02 s substep.
class RawLand {
public:
    RawLand() {
        for (int i = 0; i < kColumns; ++i) {
            for (int j = 0; j < kRows; ++j) {
                raw.AddStatic(
                    std::make_unique<btBoxShape>(btVector3(kSpacing * 0.5f, 0.5f, kSpacing * 0.5f)),
                    btTransform(btQuaternion::getIdentity(),
                                btVector3(i * kSpacing, -0.5f - 0.05f * ((i + j) % 3), j * kSpacing)));
            }
        }
        compound.addChildShape(btTransform::getIdentity(), &capsule);
        btVector3 inertia(0, 0, 0);
        compound.calculateLocalInertia(1, inertia);
        body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &compound, inertia));
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setSleepingThresholds(0.1f, 0.1f);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Start()));
        raw.World().addRigidBody(body.get(), 1, -1);
    }
    ~RawLand() { raw.World().removeRigidBody(body.get()); }

    // The sensor's cast of one kind from the capsule's centre; the distance down to the ground.
    bool Cast(Sensor::CastType kind, float& distance) {
        const btVector3 origin = body->getWorldTransform().getOrigin();
        const btVector3 down(0, -1, 0);
        switch (kind) {
            case Sensor::CastType::Raycast: {
                RaySkippingSelf ray(origin, origin + down * kCastLength, body.get());
                raw.World().rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                if (!ray.hasHit()) return false;
                distance = origin.y() - ray.m_hitPointWorld.y();
                return true;
            }
            case Sensor::CastType::Spherecast: {
                const btVector3 end = origin + down * (kCastLength - kSensorRadius);
                SweepSkippingSelf sweep(origin, end, body.get());
                raw.World().convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), origin),
                                            btTransform(btQuaternion::getIdentity(), end), sweep);
                if (!sweep.hasHit()) return false;
                const btVector3 point = sweep.m_hitPointWorld;
                // The surface's own normal: a short ray against the hit object alone.
                const btVector3 from = point - down, to = from + down * 1.5f;
                btCollisionWorld::ClosestRayResultCallback surface(from, to);
                const btCollisionObject* hit = sweep.m_hitCollisionObject;
                btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                                btTransform(btQuaternion::getIdentity(), to),
                                                const_cast<btCollisionObject*>(hit), hit->getCollisionShape(),
                                                hit->getWorldTransform(), surface);
                benchmark::DoNotOptimize(surface.m_hitNormalWorld);
                distance = origin.y() - point.y();
                return true;
            }
            case Sensor::CastType::RaycastArray: {
                // The centre and one ring of six, averaged.
                btVector3 sum(0, 0, 0);
                int hits = 0;
                for (int k = 0; k < 7; ++k) {
                    const float angle = static_cast<float>(k - 1) * SIMD_2_PI / 6.0f;
                    const btVector3 start =
                        origin + (k == 0 ? btVector3(0, 0, 0)
                                         : btVector3(std::cos(angle), 0, std::sin(angle)) * kSensorRadius);
                    RaySkippingSelf ray(start, start + down * kCastLength, body.get());
                    raw.World().rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
                    if (!ray.hasHit()) continue;
                    sum += ray.m_hitPointWorld;
                    ++hits;
                }
                if (hits == 0) return false;
                distance = origin.y() - sum.y() / static_cast<btScalar>(hits);
                return true;
            }
            default:
                return false;
        }
    }

    // One fixed step as the controller drives it: cast, walk while holding the hover height, step,
    // and back to the start before leaving the land.
    bool Step(Sensor::CastType kind) {
        float distance = 0;
        const bool grounded = Cast(kind, distance);
        const btScalar rise =
            grounded ? (kHoverDistance - distance) / kStep : body->getLinearVelocity().y() - 9.81f * kStep;
        body->setLinearVelocity(kWalk + btVector3(0, rise, 0));
        body->activate();
        raw.World().stepSimulation(kStep, 0, kStep);
        const btVector3& at = body->getWorldTransform().getOrigin();
        if (at.x() > (kColumns - 2) * kSpacing || at.z() > (kRows - 2) * kSpacing) {
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), Start()));
            raw.World().updateSingleAabb(body.get());
        }
        return grounded;
    }

private:
    static btVector3 Start() { return btVector3(2, 1 + kCentreAbovePosition, 2); }

    benchsupport::RawBulletWorld raw;
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleHeight - 2 * kCapsuleRadius};
    btCompoundShape compound{false, 1};
    std::unique_ptr<btRigidBody> body;
    btSphereShape probe{kSensorRadius};
};

void RawFixedStep(benchmark::State& state, Sensor::CastType sensor) {
    RawLand land;
    for (int i = 0; i < 100; ++i) land.Step(sensor);  // settled
    bool grounded = true;
    for (auto _ : state) grounded = land.Step(sensor);
    if (!grounded) state.SkipWithError("the floor's character lost the ground");
}

// Ours and the floor side by side, step by step (taking turns at going first), so the machine's
// load falls on both alike: the time is ours, `ratio` is ours / raw over the same steps.
void PairedFixedStep(benchmark::State& state, Sensor::CastType sensor) {
    Land land(sensor);
    engine::Physics::SetAutoSimulation(false);
    RawLand raw;
    for (int i = 0; i < 100; ++i) raw.Step(sensor);
    benchsupport::SideBySide(
        state,
        [&] {
            land.player->FixedUpdate();
            engine::Physics::Simulate(0.02f);
            land.KeepOnLand();
        },
        [&] { raw.Step(sensor); });
    if (!land.player->IsGrounded()) state.SkipWithError("the character lost the ground");
}

void BM_PlayerStepRatio(benchmark::State& state) {
    PairedFixedStep(state, static_cast<Sensor::CastType>(state.range(0)));
}

void BM_RawPlayerStepRaycast(benchmark::State& state) {
    RawFixedStep(state, Sensor::CastType::Raycast);
}
void BM_RawPlayerStepSpherecast(benchmark::State& state) {
    RawFixedStep(state, Sensor::CastType::Spherecast);
}
void BM_RawPlayerStepRayArray(benchmark::State& state) {
    RawFixedStep(state, Sensor::CastType::RaycastArray);
}

}  // namespace

BENCHMARK(BM_PlayerFixedStepRaycast);
BENCHMARK(BM_RawPlayerStepRaycast);
BENCHMARK(BM_PlayerFixedStepSpherecast);
BENCHMARK(BM_RawPlayerStepSpherecast);
BENCHMARK(BM_PlayerFixedStepRayArray);
BENCHMARK(BM_RawPlayerStepRayArray);
BENCHMARK(BM_PlayerStepRatio)
    ->ArgName("sensor")
    ->Arg(static_cast<int>(Sensor::CastType::Raycast))
    ->Arg(static_cast<int>(Sensor::CastType::Spherecast))
    ->Arg(static_cast<int>(Sensor::CastType::RaycastArray))
    ->UseManualTime();
BENCHMARK(BM_PlayerFrame);

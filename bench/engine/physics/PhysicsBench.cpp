// The cost of one fixed step of the game's physics: a character capsule walking on a land of 200
// static colliders, the Bullet step with its message pass, and the ground sensor's sphere cast.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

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

void BM_FixedStepOnLandWithSphereCast(benchmark::State& state) {
    Loop loop;
    Physics::SetAutoSimulation(false);
    BuildLand();
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({0, 1.2f, 0});
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->SetHeight(1.5f);
    capsule->SetCenter({0, 0.25f, 0});
    auto* body = player->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    float t = 0;
    auto step = [&] {
        // Walk in a circle of 2 m so the character crosses tiles and steps without leaving the land.
        t += 0.02f;
        const Vector3 v = body->velocity();
        body->SetVelocity({2 * std::cos(t), v.y, 2 * std::sin(t)});
        Physics::Simulate(0.02f);
        RaycastHit hit;
        const Vector3 origin = player->transform()->position() + Vector3(0, 0.25f, 0);
        benchmark::DoNotOptimize(Physics::SphereCast(origin, 0.4f, Vector3::down(), hit, 1.25f,
                                                     Physics::DefaultRaycastLayers,
                                                     QueryTriggerInteraction::Ignore));
    };
    for (int i = 0; i < 100; ++i) step();  // warm: pairs, pools and caches
    for (auto _ : state) step();
}
BENCHMARK(BM_FixedStepOnLandWithSphereCast)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

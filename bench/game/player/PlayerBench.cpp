// The player's per-step cost on a land of 200 static colliders: the controller's fixed step
// (motor set-up, sensor cast, velocity) plus the physics step, and the whole frame around it.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_PlayerFixedStepRaycast);
BENCHMARK(BM_PlayerFixedStepSpherecast);
BENCHMARK(BM_PlayerFixedStepRayArray);
BENCHMARK(BM_PlayerFrame);

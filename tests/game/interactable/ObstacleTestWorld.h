// A small headless world for the obstacle tests: static boxes and triggers on real Bullet
// colliders, plain bodies tagged "Player", a character built as the player template builds it,
// and frames of exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "game/manager/GameManager.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/RegisterGamePlayerTypes.h"

namespace obstacle_test {

using engine::Vector3;

// Frames last one physics step, so "a frame" and "a step" are the same here.
constexpr float kStep = 0.02f;

// Sets its body's velocity anew every step, as the player controller does, so pushes show as
// the extra velocity of the following step only.
class VelocityHolder : public engine::Behaviour {
public:
    Vector3 velocity;
    void FixedUpdate() override {
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    }
};

class ObstacleWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterPhysicsTypes();
        RegisterGamePlayerTypes();
    }
    void SetUp() override { engine::PlayerPrefs::DeleteAll(); }
    void TearDown() override {
        loop.Reset();
        engine::PlayerPrefs::DeleteAll();
    }

    // A static box (a trigger with `trigger`) centred at `center`.
    engine::BoxCollider* Box(const Vector3& center, const Vector3& size, bool trigger = false,
                             const std::string& name = "Box") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // A wide static floor whose top is at `top`.
    engine::BoxCollider* Floor(float top = 0) { return Box(Vector3(0, top - 0.5f, 0), Vector3(40, 1, 40)); }

    // A sphere body tagged "Player", without gravity unless asked.
    engine::Rigidbody* PlayerBody(const Vector3& position, bool gravity = false, float mass = 1) {
        engine::GameObject* go = engine::GameObject::Create("Player Body");
        go->SetTag("Player");
        go->transform()->SetPosition(position);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetMass(mass);
        return body;
    }

    // Root (capsule, body, Mover, PlayerController) with a graphic child, woken together as an
    // instantiated template is; registered as the game manager's player.
    PlayerController* Character(const Vector3& position) {
        engine::GameObject* root = engine::GameObject::Create("Player");
        root->SetTag("Player");
        root->SetActive(false);
        root->transform()->SetPosition(position);
        root->AddComponent<engine::CapsuleCollider>();
        root->AddComponent<engine::Rigidbody>();
        root->AddComponent<Mover>();
        auto* controller = root->AddComponent<PlayerController>();
        controller->deadFallVelocity = -25;
        engine::GameObject* graphic = engine::GameObject::Create("Graphic");
        graphic->transform()->SetParent(root->transform(), false);
        graphic->AddComponent<PlayerGraphic>();
        root->SetActive(true);
        controller->SetIsActivated(true);
        if (!GameManager::Ins()) engine::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        GameManager::Ins()->Player = controller;
        return controller;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Step(kStep);
    }
    // Steps until the character is grounded and at rest (at most `maxFrames`).
    bool Settle(PlayerController* player, int maxFrames = 200) {
        int still = 0;
        for (int i = 0; i < maxFrames && still < 5; ++i) {
            loop.Step(kStep);
            still = player->IsGrounded() && std::abs(player->LastVelocity().y) < 1e-3f ? still + 1 : 0;
        }
        return still >= 5;
    }

    engine::Loop loop;
};

}  // namespace obstacle_test

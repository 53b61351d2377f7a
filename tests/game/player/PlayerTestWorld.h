// A small headless world for the player tests: boxes on real Bullet colliders, a character built
// as the player template builds it, a main camera, and frames of exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/data/SkinData.h"
#include "game/data/VehicleData.h"
#include "game/player/Mover.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"

namespace player_test {

using engine::Quaternion;
using engine::Vector3;

// Frames last one physics step, so "a frame" and "a step" are the same in these tests.
constexpr float kStep = 0.02f;

class PlayerWorld : public ::testing::Test {
protected:
    void TearDown() override { loop.Reset(); }

    // A static box of `size` whose top face is at `top`.
    engine::BoxCollider* Ground(const Vector3& center, const Vector3& size,
                                const std::string& name = "Ground") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }
    engine::BoxCollider* Floor(float top = 0, const std::string& name = "Ground") {
        return Ground(Vector3(0, top - 0.5f, 0), Vector3(40, 1, 40), name);
    }

    // Root (capsule, body, Mover, PlayerController) with a graphic child, woken together as an
    // instantiated template is.
    PlayerController* Character(const Vector3& position, bool activated = true) {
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
        controller->SetIsActivated(activated);
        return controller;
    }

    engine::Camera* MainCamera(float yaw) {
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
        return go->AddComponent<engine::Camera>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Step(kStep);
    }
    // Steps until the controller is grounded and at rest (at most `maxFrames`).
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

}  // namespace player_test

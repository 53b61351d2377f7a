// Test fixture for engine/navigation: a fresh loop per test and a small land to bake: two floor
// slabs 4 m apart (x -5..5 and 9..19, top at y = 0) joined by a link across the gap from (4, 0, 0)
// to (10, 0, 0), plus helpers for agents and extra lands.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/BoxCollider.h"

namespace navtest {

struct Land {
    engine::GameObject* root = nullptr;
    engine::NavMeshSurface* surface = nullptr;
    engine::NavMeshLink* link = nullptr;
};

class NavTest : public ::testing::Test {
protected:
    NavTest() { engine::RegisterNavigationTypes(); }
    ~NavTest() override { loop.Reset(); }

    static engine::BoxCollider* Slab(engine::GameObject* parent, const std::string& name,
                                     const engine::Vector3& center, const engine::Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(center);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // The gap land, placed at `offset`; its surface bakes at the next navigation update.
    static Land GapLand(const std::string& name = "Land 1",
                        const engine::Vector3& offset = engine::Vector3::zero()) {
        Land land;
        land.root = engine::GameObject::Create(name);
        land.root->transform()->SetPosition(offset);
        land.surface = land.root->AddComponent<engine::NavMeshSurface>();
        Slab(land.root, "Near", {0, -0.5f, 0}, {10, 1, 10});
        Slab(land.root, "Far", {14, -0.5f, 0}, {10, 1, 10});
        engine::GameObject* linkObject = engine::GameObject::Create("Gap Link");
        linkObject->transform()->SetParent(land.root->transform(), false);
        land.link = linkObject->AddComponent<engine::NavMeshLink>();
        land.link->SetStartPoint({4, 0, 0});
        land.link->SetEndPoint({10, 0, 0});
        land.link->SetArea(engine::NavMesh::JumpArea);
        return land;
    }

    static engine::NavMeshAgent* Agent(const std::string& name, const engine::Vector3& position,
                                       float speed = 4) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(speed);
        agent->SetAcceleration(20);
        return agent;
    }

    // Steps frames of 1/60 s until the condition holds; whether it did.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
        return loop.RunUntil(condition, maxFrames);
    }

    engine::Loop loop;
};

inline float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    return engine::Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

}  // namespace navtest

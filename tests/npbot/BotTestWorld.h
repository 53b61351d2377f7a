// A small headless course for the bot tests: two lands of Bullet boxes, each with a navigation
// surface, its parkour area and point groups, links across the gaps, a "DeadGround" floor below,
// the two managers, and a test bot that senses the ground with physics casts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "npbot/RegisterNPBotTypes.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/BotSuicidePoint.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/common/AgentController.h"

namespace bottest {

using engine::Vector3;

// Gives a bot test its world and its way to move time on. SetUp registers the types, seeds the
// random generator and makes the two managers, but leaves the course and the bots to the test.
// BuildCourse has to come before a bot is connected, since it fills the area manager with the
// lands the bot will run through. MakeBot then returns an awake bot that has no range of areas
// yet. Frames steps the shared loop by kFrame, and TestBot answers its ground and front checks
// with casts against the box colliders of the course.
constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame

// Ground and front sensing as the game's bot does it, without its visuals.
class TestBot : public NPBot::ParkourBot {
public:
    bool CheckGround(engine::RaycastHit& hit, float fallSpeed) override {
        // Starting 0.4 above the bot's position with a radius of 0.3 puts the sphere's underside
        // 0.1 above it, so the cast does not begin inside the ground the bot stands on.
        const Vector3 origin = transform()->position() + Vector3(0, 0.4f, 0);
        // The reach grows with fallSpeed, so a faster fall finds the ground from further up. At
        // fallSpeed 0 the underside gets to 0.6 below the position (0.4 - 0.3 - 0.7), at 0.5 to
        // 1.1 below. Trigger volumes do not count as ground.
        return engine::Physics::SphereCast(origin, 0.3f, Vector3::down(), hit, 0.7f + fallSpeed, ~0,
                                           engine::QueryTriggerInteraction::Ignore);
    }
    bool CheckFront(engine::RaycastHit& hit) override {
        const Vector3 origin = transform()->position() + Vector3(0, 0.4f, 0);
        // At 0.7 long, the ray reaches 0.3 beyond the agent's radius of 0.4. Its height of 0.4
        // above the pad meets the side of the Step, which spans 0.2 to 1.
        return engine::Physics::Raycast(origin, transform()->forward(), hit, 0.7f, ~0,
                                        engine::QueryTriggerInteraction::Ignore);
    }
    // Counted rather than flagged, so a test can tell one connection from a repeated one.
    void OnConnected() override { ++connections; }
    int connections = 0;
};

inline void RegisterTypes() {
    engine::RegisterAssetTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    KilnExtension::RegisterKilnCommonTypes();
    KilnExtension::RegisterKilnPoolTypes();
    NPBot::RegisterNPBotTypes();
    engine::TypeRegistry::Register<TestBot>("TestBot");
}

class BotWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        // Seeded anew for each test, so its random draws do not depend on which tests ran before
        // it.
        engine::Random::InitState(1234);
        areaManager = engine::GameObject::Create("Areas")->AddComponent<NPBot::ParkourAreaManager>();
        botManager = engine::GameObject::Create("Bots")->AddComponent<NPBot::ParkourBotManager>();
    }
    void TearDown() override { loop.Reset(); }

    // The center is relative to the parent and the size is the full edge length, so the top is at
    // center.y + size.y / 2: for the Step, 0.6 + 0.4 = 1.
    engine::GameObject* Box(engine::GameObject* parent, const std::string& name, const Vector3& center,
                            const Vector3& size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(center);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        return go;
    }
    engine::Transform* Point(engine::GameObject* parent, const std::string& name, const Vector3& at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(at);
        return go->transform();
    }
    // Each point becomes a child of the group's own object, numbered from 1 and kept in the given
    // order. An empty list gives a group without points.
    NPBot::AreaPointGroup* Group(engine::GameObject* parent, const std::string& name,
                                 const std::vector<Vector3>& points) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* group = go->AddComponent<NPBot::AreaPointGroup>();
        for (std::size_t i = 0; i < points.size(); ++i)
            group->Points.emplace_back(Point(go, "Point " + std::to_string(i + 1), points[i]));
        return group;
    }
    engine::NavMeshLink* Link(engine::GameObject* parent, const std::string& name, const Vector3& from,
                              const Vector3& to) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* link = go->AddComponent<engine::NavMeshLink>();
        link->SetStartPoint(from);
        link->SetEndPoint(to);
        link->SetWidth(1);
        // A path can cross from `from` to `to` but cannot return over the same link.
        link->SetBidirectional(false);
        return link;
    }

    // Land A: a pad (top 0) and a step (top 1) 2.5 m beyond it; land B: a pad (top 2) 3.5 m on.
    // A0 (pad) -> A1 (step) -> B0 (B's pad) -> B1. The "DeadGround" floor lies at -10.
    void BuildCourse() {
        landA = engine::GameObject::Create("Land A");
        Box(landA, "Pad", Vector3(0, -0.5f, 0), Vector3(8, 1, 8));
        Box(landA, "Step", Vector3(0, 0.6f, 8), Vector3(3, 0.8f, 3));
        // Both ends lie inside the boxes by more than the agent's radius of 0.4: the pad stops at
        // z = 4 and the Step starts at 6.5, so 3.2 and 7.2 are 0.8 and 0.7 in from the edges.
        linkA1 = Link(landA, "Link 1", Vector3(0, 0, 3.2f), Vector3(0, 1, 7.2f));
        // The crossing between the lands: it ends on land B's pad, which starts at z = 13, yet it
        // belongs to land A's links.
        linkA2 = Link(landA, "Link 2", Vector3(0, 1, 8.8f), Vector3(0, 2, 13.8f));
        surfaceA = landA->AddComponent<engine::NavMeshSurface>();
        areaA = landA->AddComponent<NPBot::ParkourArea>();
        groupA0 = Group(landA, "A0", {Vector3(-2, 0.1f, -2), Vector3(2, 0.1f, -2)});
        groupA1 = Group(landA, "A1", {Vector3(0, 1.1f, 8)});
        // Groups are chained within one land. A1 and B1 get no next group, so each is the last of
        // its land.
        groupA0->NextGroups.emplace_back(groupA1);
        areaA->FirstPointGroup = groupA0;
        areaA->links = {linkA1, linkA2};
        areaA->surfaces = {surfaceA};

        landB = engine::GameObject::Create("Land B");
        Box(landB, "Pad", Vector3(0, 1.5f, 16), Vector3(6, 1, 6));
        surfaceB = landB->AddComponent<engine::NavMeshSurface>();
        areaB = landB->AddComponent<NPBot::ParkourArea>();
        groupB0 = Group(landB, "B0", {Vector3(0, 2.1f, 15)});
        groupB1 = Group(landB, "B1", {Vector3(0, 2.1f, 17.5f)});
        groupB0->NextGroups.emplace_back(groupB1);
        areaB->FirstPointGroup = groupB0;
        areaB->surfaces = {surfaceB};

        engine::GameObject* floor = engine::GameObject::Create("Dead Ground");
        floor->SetTag("DeadGround");
        floor->transform()->SetPosition(Vector3(0, -10.5f, 0));
        // The top is at -10.5 + 0.5 = -10. Reaching 30 to each side, the floor lies under both
        // lands, whose furthest edge is at z = 19.
        floor->AddComponent<engine::BoxCollider>()->SetSize(Vector3(60, 1, 60));

        areaManager->ClearAreas();
        // The order of adding gives the indices that an AreaIndex range refers to: A is 0 and B is
        // 1.
        areaManager->AddArea(areaA);
        areaManager->AddArea(areaB);
        areaManager->FirstAreaIndex = 0;
    }

    // A bot as the template builds it: agent, controller and bot on one object, made inactive and
    // woken together.
    TestBot* MakeBot(const Vector3& at = Vector3(0, 0, -2)) {
        engine::GameObject* go = engine::GameObject::Create("Test Bot");
        // Kept inactive to the end, so the components wake with the values below set and the bot
        // already has its controller.
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->SetRadius(0.4f);
        agent->SetHeight(1.8f);
        auto* controller = go->AddComponent<NPBot::AgentController>();
        controller->baseAcceleration = 4;
        controller->baseAngularSpeed = 120;
        controller->maxBoostSpeed = 2;
        controller->timeBoostSpeed = 3;
        controller->baseJumpTime = 0.15f;
        controller->minJumpTime = 0.3f;
        controller->jumpForce = 1;
        controller->jumpLookSpeed = 20;
        auto* bot = go->AddComponent<TestBot>();
        bot->controller = controller;
        // The third value becomes the controller's MaxSpeed. The first two are the chances that a
        // due check fires, so 0 keeps rests and suicides out unless a test asks for them.
        bot->HigherConfigs = {{0, 0, 3}};
        bot->LowerConfigs = {{0, 0, 3}};
        bot->timeRevive = 0.5f;
        bot->maxDie = 3;
        bot->timeWaitDisconnect = 0.5f;
        bot->reachTargetRange = 0.7f;
        bot->minTimeRest = 0.3f;
        // Equal bounds leave nothing to chance: a rest lasts 0.3 s.
        bot->maxTimeRest = 0.3f;
        // With 100 s neither check comes due in a run of 30 s. A test that wants rests or deaths
        // sets shorter delays.
        bot->checkDieDelay.SetTime(100, 100);
        bot->checkRestDelay.SetTime(100, 100);
        go->SetActive(true);
        return bot;
    }

    // 50 frames make one second of game time.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Step(kFrame);
    }

    engine::Loop loop;
    NPBot::ParkourAreaManager* areaManager = nullptr;
    NPBot::ParkourBotManager* botManager = nullptr;
    // From here down the pointers are null until BuildCourse has run.
    engine::GameObject* landA = nullptr;
    engine::GameObject* landB = nullptr;
    engine::NavMeshSurface* surfaceA = nullptr;
    engine::NavMeshSurface* surfaceB = nullptr;
    engine::NavMeshLink* linkA1 = nullptr;
    engine::NavMeshLink* linkA2 = nullptr;
    NPBot::ParkourArea* areaA = nullptr;
    NPBot::ParkourArea* areaB = nullptr;
    NPBot::AreaPointGroup* groupA0 = nullptr;
    NPBot::AreaPointGroup* groupA1 = nullptr;
    NPBot::AreaPointGroup* groupB0 = nullptr;
    NPBot::AreaPointGroup* groupB1 = nullptr;
};

}  // namespace bottest

// The land entry trigger on real physics: only a collider tagged "Player" raises OnPlayerEnter,
// once per entry; staying inside raises nothing more, leaving and coming back raises it again;
// the volume knows whether the player is inside.
#include "game/checkpoint/PlayerEnterTrigger.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

class PlayerEnterTriggerTest : public ::testing::Test {
protected:
    PlayerEnterTriggerTest() {
        auto* volume = engine::GameObject::Create("Trigger");
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetSize({10, 4, 10});
        box->SetIsTrigger(true);
        trigger = volume->AddComponent<PlayerEnterTrigger>();
        trigger->OnPlayerEnter += [this] { ++entries; };
    }
    ~PlayerEnterTriggerTest() override { loop.Reset(); }

    // A kinematic ball far outside the volume.
    engine::GameObject* Ball(const char* tag) {
        auto* ball = engine::GameObject::Create(tag);
        ball->SetTag(tag);
        ball->AddComponent<engine::SphereCollider>();
        ball->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        ball->transform()->SetPosition({0, 0, 50});
        return ball;
    }
    void MoveTo(engine::GameObject* ball, const engine::Vector3& at) {
        ball->transform()->SetPosition(at);
        loop.Run(3);
    }

    engine::Loop loop;
    PlayerEnterTrigger* trigger = nullptr;
    int entries = 0;
};

TEST_F(PlayerEnterTriggerTest, OnlyThePlayerCountsAndEachEntryOnce) {
    engine::GameObject* other = Ball("Untagged");
    engine::GameObject* player = Ball("Player");
    loop.Run(3);

    MoveTo(other, {0, 0, 0});
    EXPECT_EQ(entries, 0) << "an untagged collider is ignored";

    EXPECT_FALSE(trigger->HasPlayer());
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(trigger->HasPlayer());
    MoveTo(player, {2, 0, 1});
    loop.Run(30);
    EXPECT_EQ(entries, 1) << "staying inside is no new entry";

    MoveTo(player, {0, 0, 50});
    EXPECT_FALSE(trigger->HasPlayer());
    MoveTo(player, {1, 0, -1});
    EXPECT_EQ(entries, 2);
    player->SetActive(false);
    loop.Run(3);
    EXPECT_FALSE(trigger->HasPlayer()) << "a player that goes away inside leaves the volume";
}

}  // namespace

// The player controller on a real motor: camera-relative walking, jumps and the double jump,
// dead falls judged at landing, momentum decay, flying, the ground hook and teleports.
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "game/data/DoubleJumpBooster.h"
#include "game/input/InputManager.h"
#include "game/player/IGroundObject.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "kiln/pool/RecyclableObject.h"
#include "tests/support/GameTestWorld.h"

namespace player_test {

using engine::Quaternion;
using engine::Vector3;
using testsupport::kStep;
namespace {

using engine::Vector2;

// Counts the frames in which the player was reported standing on it.
class CountingGround : public engine::Behaviour, public IGroundObject {
public:
    int calls = 0;
    std::vector<long long> frames;
    void OnPlayerStanding(PlayerController*) override {
        ++calls;
        frames.push_back(engine::Time::frameCount());
    }
};

class PlayerControllerTest : public testsupport::GameTestWorld {
protected:
    void SetUp() override {
        RegisterGamePlayerTypes();
        deadListener = PlayerController::OnDead.Subscribe([this] { ++deaths; });
    }
    void TearDown() override {
        PlayerController::OnDead.Unsubscribe(deadListener);
        GameTestWorld::TearDown();
    }

    // A settled character standing on a floor whose top is at y = 0.
    PlayerController* Standing(const Vector3& at = Vector3(0, 1, 0)) {
        Floor(0);
        PlayerController* player = Character(at);
        EXPECT_TRUE(Settle(player));
        deaths = 0;
        return player;
    }

    // A flying vehicle whose model is a bare pooled object.
    std::shared_ptr<VehicleData> Jetpack() {
        engine::GameObject* prototype = engine::GameObject::Create("Test Jetpack");
        prototype->AddComponent<KilnExtension::RecyclableObject>();
        auto vehicle = engine::ScriptableObject::CreateInstance<VehicleData>();
        vehicle->ID = "test_jetpack";
        vehicle->Type = VehicleType::Jetpack;
        vehicle->Fly = true;
        vehicle->Model = engine::AssetRef<engine::Template>(engine::Template::FromObject(prototype));
        engine::Object::Destroy(prototype);
        return vehicle;
    }

    // The Up / Down button records the input manager reads every frame.
    InputManager* Buttons() {
        if (!InputManager::Ins()) engine::GameObject::Create("Input Manager")->AddComponent<InputManager>();
        return InputManager::Ins();
    }

    int deaths = 0;
    engine::ListenerId deadListener = 0;
};

TEST_F(PlayerControllerTest, WalkingFollowsTheCameraYaw) {
    const struct {
        float yaw;
        Vector2 stick;
        Vector3 direction;  // world direction of travel
        float speedPart;    // of movementSpeed
        bool moving;
    } cases[] = {
        {0, {0, 1}, {0, 0, 1}, 1, true},
        {0, {1, 0}, {1, 0, 0}, 1, true},
        {90, {1, 0}, {0, 0, -1}, 1, true},  // stick right at yaw 90 walks toward world -z
        {90, {0, 1}, {1, 0, 0}, 1, true},
        {180, {0, 1}, {0, 0, -1}, 1, true},
        {-90, {0.6f, 0.8f}, {-0.8f, 0, 0.6f}, 1, true},
        // Squared length 0.09: not moving (no turn, no run blend), but it still creeps.
        {0, {0.3f, 0}, {1, 0, 0}, 0.3f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yaw " << c.yaw << " stick " << c.stick.x << "," << c.stick.y);
        MainCamera(c.yaw);
        PlayerController* player = Standing();
        const Quaternion facing = player->Graphic()->TargetRotation();
        const Vector3 start = player->transform()->position();
        player->ChangeInput(c.stick);
        Frames(10);
        const Vector3 moved = player->transform()->position() - start;
        EXPECT_NEAR(moved.x, c.direction.x * c.speedPart * 7 * 10 * kStep, 1e-2f);
        EXPECT_NEAR(moved.z, c.direction.z * c.speedPart * 7 * 10 * kStep, 1e-2f);
        EXPECT_NEAR(moved.y, 0, 1e-3f);
        EXPECT_EQ(player->IsMoving(), c.moving);
        EXPECT_EQ(player->GetMoveVelocity(), c.direction * c.speedPart * 7);
        if (c.moving) {
            EXPECT_EQ(player->Graphic()->TargetRotation() * Vector3::forward(), c.direction);
        } else {
            EXPECT_EQ(player->Graphic()->TargetRotation(), facing);
        }
        loop.Reset();
    }
}

TEST_F(PlayerControllerTest, JumpRisesByFallSpeedAndTwiceTheDecayingMomentum) {
    PlayerController* player = Standing();
    const float ground = player->transform()->position().y;
    player->Jump();
    EXPECT_TRUE(player->IsJumping());
    EXPECT_FLOAT_EQ(player->FallVelocity(), 15);
    EXPECT_EQ(player->StoredMomentum(), Vector3(0, 15, 0));

    Frames(1);
    EXPECT_NEAR(player->LastVelocity().y, 15 + 2 * 15, 1e-3f);

    // The apex by the step rule: each step moves by fallVelocity plus twice the momentum, then
    // 90 % of the momentum remains and gravity acts (from the second step: the first still
    // sees the ground).
    float fall = 15, momentum = 15 * 0.9f, height = 45 * kStep, apex = height;
    for (int i = 0; i < 1000; ++i) {
        const float v = fall + 2 * momentum;
        if (v <= 0) break;
        height += v * kStep;
        apex = height;
        momentum *= 0.9f;
        fall -= 9.81f * kStep;
    }
    float highest = 0;
    bool landed = false;
    for (int i = 0; i < 400 && !landed; ++i) {
        Frames(1);
        highest = std::max(highest, player->transform()->position().y - ground);
        landed = highest > 1 && player->IsGrounded();
    }
    EXPECT_NEAR(highest, apex, 0.05f);
    ASSERT_TRUE(landed);
    EXPECT_FALSE(player->IsJumping());
    EXPECT_EQ(player->JumpCount(), 0);
    EXPECT_EQ(deaths, 0);  // a normal jump never reaches the dead fall
    EXPECT_TRUE(Settle(player));
    EXPECT_NEAR(player->transform()->position().y, ground, 1e-3f);
}

TEST_F(PlayerControllerTest, DoubleJumpOnlyWhileTheBoosterRuns) {
    for (bool booster : {false, true}) {
        SCOPED_TRACE(booster ? "with the booster" : "without");
        PlayerController* player = Standing();
        auto doubleJump = engine::ScriptableObject::CreateInstance<DoubleJumpBooster>();
        if (booster) doubleJump->Boost(player);
        EXPECT_EQ(player->maxJumpCount(), booster ? 2 : 1);

        player->Jump();
        Frames(20);  // well in the air, falling speed below the jump's
        ASSERT_FALSE(player->IsGrounded());
        const float before = player->FallVelocity();
        player->Jump();
        EXPECT_EQ(player->JumpCount(), booster ? 2 : 1);
        EXPECT_FLOAT_EQ(player->FallVelocity(), booster ? 15.0f : before);
        player->Jump();  // a third press never jumps
        EXPECT_EQ(player->JumpCount(), booster ? 2 : 1);

        if (booster) doubleJump->RemoveBoost(player);
        EXPECT_FALSE(player->IsDoubleJumpOn());
        loop.Reset();
    }
}

TEST_F(PlayerControllerTest, WalkingOffALedgeKeepsTheJump) {
    Ground(Vector3(0, -0.5f, 0), Vector3(2, 1, 2));
    PlayerController* player = Character(Vector3(0, 1, 0));
    ASSERT_TRUE(Settle(player));
    player->ChangeInput(Vector2(1, 0));
    Frames(40);
    ASSERT_FALSE(player->IsGrounded());
    ASSERT_FALSE(player->IsJumping());
    player->Jump();
    EXPECT_EQ(player->JumpCount(), 1);
    EXPECT_FLOAT_EQ(player->FallVelocity(), 15);
}

TEST_F(PlayerControllerTest, DeadFallIsJudgedOnceAtLanding) {
    const struct {
        const char* what;
        float height;  // of the drop, above standing height
        int deaths;
    } cases[] = {{"short drop", 3, 0}, {"long drop", 40, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Floor(0);
        engine::LogCapture log;
        PlayerController* player = Character(Vector3(0, 1 + c.height, 0));
        deaths = 0;
        bool landed = false;
        for (int i = 0; i < 500 && !landed; ++i) {
            Frames(1);
            landed = player->IsGrounded();
            if (!landed) {
                EXPECT_EQ(deaths, 0);  // nothing is judged in the air
            }
        }
        ASSERT_TRUE(landed);
        Frames(30);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(log.Count("On Dead"), c.deaths);
        EXPECT_FLOAT_EQ(player->MinFallVelocityY, 0);
        loop.Reset();
    }
}

TEST_F(PlayerControllerTest, ALowFallSpeedCountsEvenAfterFlyingOrATeleport) {
    // Teleporting keeps the fall speed; a jetpack caught in mid-fall does not erase it either.
    Floor(0);
    PlayerController* player = Character(Vector3(0, 60, 0));
    deaths = 0;
    Frames(150);  // about -29 m/s, past the dead fall
    ASSERT_LT(player->MinFallVelocityY, player->deadFallVelocity);
    const float falling = player->FallVelocity();

    engine::GameObject* point = engine::GameObject::Create("Tele Point");
    point->transform()->SetPosition(Vector3(3, 8, 0));
    point->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    player->Teleport(point->transform(), false);
    EXPECT_EQ(player->transform()->position(), Vector3(3, 8, 0));
    EXPECT_FLOAT_EQ(player->FallVelocity(), falling);
    EXPECT_EQ(player->Graphic()->transform()->rotation(), Quaternion::Euler(0, 90, 0));

    auto jetpack = Jetpack();
    player->Graphic()->SetVehicle(jetpack.get());
    Frames(5);
    EXPECT_GT(player->FallVelocity(), falling);  // caught by the flight
    player->Graphic()->RemoveVehicle();
    for (int i = 0; i < 200 && !player->IsGrounded(); ++i) Frames(1);
    ASSERT_TRUE(player->IsGrounded());
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerControllerTest, NoFallWhileNotActivated) {
    Floor(0);
    PlayerController* player = Character(Vector3(0, 10, 0), false);
    player->ChangeInput(Vector2(0, 1));
    Frames(30);
    EXPECT_NEAR(player->transform()->position().y, 10, 1e-3f);
    EXPECT_GT(player->transform()->position().z, 3);  // still walks
    EXPECT_FLOAT_EQ(player->MinFallVelocityY, 0);
    player->SetIsActivated(true);
    Frames(5);
    EXPECT_LT(player->transform()->position().y, 10);
}

TEST_F(PlayerControllerTest, MomentumDecaysByAFifthOfASecondAndCountsTwice) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "local momentum" : "world momentum");
        PlayerController* player = Standing();
        player->useLocalMomentum = local;
        // A turned root: local momentum is kept in its axes, handed out in world axes.
        player->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
        player->SetMomentum(Vector3(10, 0, 0));
        EXPECT_EQ(player->GetMomentum(), Vector3(10, 0, 0));
        EXPECT_EQ(player->StoredMomentum(), local ? Vector3(0, 0, 10) : Vector3(10, 0, 0));

        Frames(1);
        // W (world) plus the stored value: twice in world axes only for world momentum.
        EXPECT_EQ(player->LastVelocity(), local ? Vector3(10, 0, 10) : Vector3(20, 0, 0));
        float remaining = 10 * 0.9f;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(player->GetMomentum().magnitude(), remaining, 1e-3f) << i;
            Frames(1);
            remaining *= 0.9f;
        }
        loop.Reset();
    }
}

TEST_F(PlayerControllerTest, FlyingHoldsHeightAndClimbsWithUpHeld) {
    PlayerController* player = Character(Vector3(0, 20, 0));
    player->maxFlyVelocityStrength = 5;
    player->updateFlyVelocityStrength = 10;
    InputManager* buttons = Buttons();
    auto jetpack = Jetpack();
    player->Graphic()->SetVehicle(jetpack.get());
    ASSERT_TRUE(player->IsFlying());
    EXPECT_FALSE(player->GetMover()->IsGrounded());

    Frames(60);
    EXPECT_NEAR(player->transform()->position().y, 20, 1e-3f);
    player->Jump();  // the jump button does nothing while flying
    EXPECT_EQ(player->JumpCount(), 0);

    const struct {
        bool up, down;
        float speed;
    } holds[] = {{true, false, 5}, {true, true, 5}, {false, true, -5}, {false, false, 0}};
    for (const auto& h : holds) {
        SCOPED_TRACE(::testing::Message() << "up " << h.up << " down " << h.down);
        buttons->GetInputData(InputButtonID::Up).IsPressing = h.up;
        buttons->GetInputData(InputButtonID::Down).IsPressing = h.down;
        Frames(100);
        const float y = player->transform()->position().y;
        Frames(10);
        EXPECT_NEAR((player->transform()->position().y - y) / (10 * kStep), h.speed, 0.05f);
        EXPECT_NEAR(player->FallVelocity(), h.speed, 0.05f);
    }
    EXPECT_FALSE(player->IsJumping());
}

TEST_F(PlayerControllerTest, FootstepsAreSpacedAndWaitOneDelayAfterTheAir) {
    PlayerController* player = Standing();
    player->walkCaller.SetTimeDelay(0.3f);
    // The joystick raises the stick every frame; a footstep re-arms the caller, so on ground
    // every change of its due time is one footstep.
    auto walk = [&](int frames, std::vector<float>& steps) {
        for (int i = 0; i < frames; ++i) {
            const float due = player->walkCaller.NextTime();
            player->ChangeInput(Vector2(0, 1));
            if (player->IsGrounded() && player->walkCaller.NextTime() != due)
                steps.push_back(engine::Time::time());
            Frames(1);
        }
    };
    std::vector<float> steps;
    walk(50, steps);  // one second
    ASSERT_EQ(steps.size(), 4u);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i] - steps[i - 1], 0.3f);

    player->jumpForce = 4;  // a short hop that stays over the floor
    player->Jump();
    float lastAir = 0;
    for (int i = 0; i < 400 && (player->IsJumping() || lastAir == 0); ++i) {
        player->ChangeInput(Vector2(0, 1));
        if (!player->IsGrounded()) lastAir = engine::Time::time();
        Frames(1);
    }
    steps.clear();
    walk(30, steps);
    ASSERT_FALSE(steps.empty());
    EXPECT_GT(steps[0] - lastAir, 0.3f - 1e-4f);
}

TEST_F(PlayerControllerTest, GroundHookEveryFrameOnGroundNotWhileJumping) {
    engine::BoxCollider* floor = Floor(0);
    auto* piece = floor->gameObject()->AddComponent<CountingGround>();
    PlayerController* player = Character(Vector3(0, 1, 0));
    ASSERT_TRUE(Settle(player));
    piece->calls = 0;
    piece->frames.clear();
    Frames(10);
    ASSERT_EQ(piece->calls, 10);
    for (std::size_t i = 1; i < piece->frames.size(); ++i)
        EXPECT_EQ(piece->frames[i], piece->frames[i - 1] + 1);

    player->Jump();
    piece->calls = 0;
    int whileJumping = 0;
    for (int i = 0; i < 400 && player->IsJumping(); ++i) {
        Frames(1);
        if (player->IsJumping()) whileJumping = piece->calls;
    }
    EXPECT_EQ(whileJumping, 0);
    ASSERT_FALSE(player->IsJumping());
    piece->calls = 0;
    Frames(5);
    EXPECT_EQ(piece->calls, 5);

    // Not while flying either.
    auto jetpack = Jetpack();
    player->Graphic()->SetVehicle(jetpack.get());
    piece->calls = 0;
    Frames(5);
    EXPECT_EQ(piece->calls, 0);
}

}  // namespace
}  // namespace player_test

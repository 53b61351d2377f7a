// The character motor: collider and sensor sizing for the step allowance, the ground sensor's
// casts (never the character itself), and holding the character at its standing height.
#include "game/player/Mover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/Sensor.h"
#include "game/player/VectorMath.h"
#include "tests/support/GameTestWorld.h"

namespace player_test {

using engine::Quaternion;
using engine::Vector3;
using testsupport::kStep;
namespace {

using CastType = Sensor::CastType;

class MoverTest : public testsupport::GameTestWorld {
protected:
    // A bare motor (no controller) with the given collider kind, above nothing.
    template <class C>
    Mover* Motor(const Vector3& position = Vector3(0, 50, 0)) {
        engine::GameObject* go = engine::GameObject::Create("Motor");
        go->SetActive(false);
        go->transform()->SetPosition(position);
        go->AddComponent<C>();
        Mover* mover = go->AddComponent<Mover>();
        go->SetActive(true);
        return mover;
    }
};

TEST_F(MoverTest, ColliderAndSensorFollowTheStepAllowance) {
    // Defaults: height 2, thickness 1, ratio 0.25. Grounded and walking: shortened by r*H and
    // lifted by half that; jumping or flying: full height, reach to the bottom only.
    const struct {
        const char* what;
        bool grounded, flying;
        float height, centerY, radius, castLength;
    } cases[] = {
        {"airborne", false, false, 2.0f, 0.0f, 0.5f, 1.0f},
        {"grounded", true, false, 1.5f, 0.25f, 0.5f, 1.25f},
        {"flying over ground", true, true, 2.0f, 0.0f, 0.5f, 1.0f},
    };
    Mover* mover = Motor<engine::CapsuleCollider>();
    auto* capsule = mover->GetComponent<engine::CapsuleCollider>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mover->SetOnGround(c.grounded);
        mover->SetIsFlying(c.flying);
        mover->RecalculateColliderDimensions();
        EXPECT_FLOAT_EQ(capsule->height(), c.height);
        EXPECT_FLOAT_EQ(capsule->center().y, c.centerY);
        EXPECT_FLOAT_EQ(capsule->radius(), c.radius);
        EXPECT_FLOAT_EQ(mover->GetSensor()->castLength, c.castLength);
        EXPECT_FLOAT_EQ(mover->BaseSensorRange(), c.castLength * 1.001f);
        EXPECT_FLOAT_EQ(mover->GetSensor()->sphereCastRadius, 0.4f);
        // The sensor starts at the collider's centre, in local space.
        EXPECT_NEAR(mover->GetSensor()->Origin().y, c.centerY, 1e-5f);
    }
}

TEST_F(MoverTest, BoxAndSphereShapesAreSizedLikeTheCapsule) {
    Mover* boxMover = Motor<engine::BoxCollider>(Vector3(0, 50, 0));
    Mover* sphereMover = Motor<engine::SphereCollider>(Vector3(10, 50, 0));
    for (Mover* m : {boxMover, sphereMover}) {
        m->SetOnGround(true);
        m->RecalculateColliderDimensions();
    }
    auto* box = boxMover->GetComponent<engine::BoxCollider>();
    EXPECT_EQ(box->size(), Vector3(1, 1.5f, 1));
    EXPECT_EQ(box->center(), Vector3(0, 0.25f, 0));
    auto* sphere = sphereMover->GetComponent<engine::SphereCollider>();
    EXPECT_FLOAT_EQ(sphere->radius(), 0.75f);
    EXPECT_EQ(sphere->center(), Vector3(0, 0.25f, 0));

    // The sphere-cast radius never reaches the collider's half height.
    boxMover->SetColliderThickness(10);
    EXPECT_FLOAT_EQ(boxMover->GetSensor()->sphereCastRadius, 0.75f * 0.999f);
}

TEST_F(MoverTest, SettersClampAndOnlyRecalculateOnChange) {
    Mover* mover = Motor<engine::CapsuleCollider>();
    auto* capsule = mover->GetComponent<engine::CapsuleCollider>();
    mover->SetStepHeightRatio(1.5f);
    EXPECT_FLOAT_EQ(mover->groundStepHeightRatio, 1.0f);
    mover->SetStepHeightRatio(-0.5f);
    EXPECT_FLOAT_EQ(mover->groundStepHeightRatio, 0.0f);
    mover->SetColliderThickness(-1);
    EXPECT_FLOAT_EQ(mover->colliderThickness, 0.0f);
    EXPECT_FLOAT_EQ(capsule->radius(), 0.0f);
    EXPECT_FLOAT_EQ(mover->GetSensor()->sphereCastRadius, 0.001f);
    mover->SetColliderHeight(3);
    EXPECT_FLOAT_EQ(capsule->height(), 3.0f);
    // The offset is in units of the height.
    mover->colliderOffset = Vector3(0, 0.5f, 0);
    mover->RecalculateColliderDimensions();
    EXPECT_FLOAT_EQ(capsule->center().y, 1.5f);
}

TEST_F(MoverTest, SetupAddsWhatIsMissing) {
    engine::GameObject* go = engine::GameObject::Create("Bare");
    Mover* mover = go->AddComponent<Mover>();
    ASSERT_NE(go->GetComponent<engine::CapsuleCollider>(), nullptr);
    auto* body = go->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->freezeRotation());
    EXPECT_EQ(mover->GetCollider(), go->GetComponent<engine::CapsuleCollider>());
}

TEST_F(MoverTest, RayArrayStartPositions) {
    const std::vector<Vector3> ring = Sensor::GetRaycastStartPositions(1, 6, false, 1);
    ASSERT_EQ(ring.size(), 7u);
    EXPECT_EQ(ring[0], Vector3::zero());
    for (int j = 0; j < 6; ++j) {
        const float angle = j * 60.0f * engine::Mathf::Deg2Rad;
        EXPECT_EQ(ring[j + 1], Vector3(std::cos(angle), 0, std::sin(angle))) << j;
    }

    // Two rings of 3 and 6 rays; the first (even) ring is turned by half its step.
    const std::vector<Vector3> offset = Sensor::GetRaycastStartPositions(2, 3, true, 2);
    ASSERT_EQ(offset.size(), 10u);
    EXPECT_EQ(offset[1],
              Vector3(std::cos(60 * engine::Mathf::Deg2Rad), 0, std::sin(60 * engine::Mathf::Deg2Rad)));
    EXPECT_EQ(offset[4], Vector3(2, 0, 0));
    EXPECT_EQ(Sensor::GetRaycastStartPositions(0, 6, false, 1).size(), 1u);
}

// The mover recalibrates its sensor every step; a change of any array setting (or of the radius
// through the thickness) still reaches the ray positions.
TEST_F(MoverTest, SensorArrayFollowsEachOfItsSettings) {
    Mover* mover = Motor<engine::CapsuleCollider>();
    mover->sensorType = Sensor::CastType::RaycastArray;
    mover->RecalculateColliderDimensions();
    const Sensor* sensor = mover->GetSensor();
    auto expected = [&] {
        return Sensor::GetRaycastStartPositions(mover->sensorArrayRows, mover->sensorArrayRayCount,
                                                mover->sensorArrayRowsAreOffset, sensor->sphereCastRadius);
    };
    EXPECT_EQ(sensor->RaycastArrayStartPositions(), expected());
    const std::function<void()> changes[] = {
        [&] { mover->sensorArrayRows = 2; },
        [&] { mover->sensorArrayRayCount = 4; },
        [&] { mover->sensorArrayRowsAreOffset = true; },
        [&] { mover->SetColliderThickness(0.5f); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        const std::vector<Vector3> before = sensor->RaycastArrayStartPositions();
        changes[i]();
        mover->RecalculateColliderDimensions();
        EXPECT_NE(sensor->RaycastArrayStartPositions(), before) << i;
        EXPECT_EQ(sensor->RaycastArrayStartPositions(), expected()) << i;
    }
}

TEST_F(MoverTest, ExtractDotVector) {
    const struct {
        Vector3 vector, direction, expected;
    } cases[] = {
        {{3, 4, 5}, {1, 0, 0}, {3, 0, 0}}, {{3, 4, 5}, {0, -2, 0}, {0, 4, 0}},
        {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {{3, 4, 5}, {0.00001f, 0, 0}, {0, 0, 0}},
        {{3, 4, 5}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VectorMath::ExtractDotVector(c.vector, c.direction), c.expected)
            << c.direction.x << "," << c.direction.y;
}

TEST_F(MoverTest, EachCastTypeHoldsTheCharacterAtItsStandingHeight) {
    for (CastType type : {CastType::Raycast, CastType::RaycastArray, CastType::Spherecast}) {
        SCOPED_TRACE(static_cast<int>(type));
        Floor(0);
        PlayerController* player = Character(Vector3(0, 1.6f, 0));
        player->GetMover()->sensorType = type;
        ASSERT_TRUE(Settle(player));
        // The centre stands H/2 over the ground; the collider's bottom keeps the step allowance.
        EXPECT_NEAR(player->transform()->position().y, 1.0f, 1e-3f);
        EXPECT_EQ(player->GetMover()->GetGroundNormal(), Vector3::up());
        EXPECT_NEAR(player->GetMover()->GetGroundPoint().y, 0.0f, 1e-3f);
        EXPECT_EQ(player->GetMover()->GetGroundCollider()->name(), "Ground");
        loop.Reset();
    }
}

TEST_F(MoverTest, AdjustmentBringsTheCharacterToItsHeightInOneStep) {
    Floor(0);
    PlayerController* player = Character(Vector3(0, 1, 0));
    ASSERT_TRUE(Settle(player));
    Mover* mover = player->GetMover();

    player->transform()->SetPosition(Vector3(0, 0.9f, 0));
    mover->CheckForGround();
    EXPECT_NEAR(mover->GroundAdjustmentVelocity().y, 0.1f / kStep, 1e-2f);
    EXPECT_NEAR(mover->GroundAdjustmentVelocity().x, 0.0f, 1e-5f);

    Frames(1);  // the step moves by the adjustment
    EXPECT_NEAR(player->transform()->position().y, 1.0f, 1e-3f);
    Frames(1);  // and the next check finds nothing left to adjust
    EXPECT_NEAR(mover->GroundAdjustmentVelocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(player->transform()->position().y, 1.0f, 1e-3f);
}

TEST_F(MoverTest, StaysGroundedWalkingDownAStep) {
    // Two floors: the far one 0.3 lower, within the extended reach (ratio x height = 0.5).
    Ground(Vector3(-10, -0.5f, 0), Vector3(20, 1, 4), "Upper");
    Ground(Vector3(10, -0.8f, 0), Vector3(20, 1, 4), "Lower");
    PlayerController* player = Character(Vector3(-2, 1, 0));
    ASSERT_TRUE(Settle(player));
    player->ChangeInput(engine::Vector2(1, 0));
    int airborne = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        if (!player->IsGrounded()) ++airborne;
    }
    EXPECT_EQ(airborne, 0);
    EXPECT_GT(player->transform()->position().x, 4.0f);
    EXPECT_NEAR(player->transform()->position().y, 0.7f, 1e-2f);
    EXPECT_EQ(player->GetMover()->GetGroundCollider()->name(), "Lower");
}

TEST_F(MoverTest, SensorNeverHitsTheOwnCollider) {
    // A sphere cast starting inside a collider reports it, so without parking the own collider
    // on "Ignore Raycast" the sphere sensor would always find ground.
    const int layers[] = {0, engine::LayerMask::NameToLayer("Ignore Raycast"), 8, 31};
    for (CastType type : {CastType::Raycast, CastType::RaycastArray, CastType::Spherecast}) {
        for (int layer : layers) {
            SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(type) << " layer " << layer);
            Mover* mover = Motor<engine::CapsuleCollider>();
            mover->gameObject()->SetLayer(layer);
            mover->sensorType = type;
            mover->RecalibrateSensor();
            mover->CheckForGround();
            EXPECT_FALSE(mover->IsGrounded());
            EXPECT_EQ(mover->GetGroundCollider(), nullptr);
            EXPECT_EQ(mover->gameObject()->layer(), layer);  // given back after the cast

            engine::BoxCollider* ground = Ground(Vector3(0, 48.5f, 0), Vector3(4, 1, 4));
            mover->CheckForGround();
            EXPECT_TRUE(mover->IsGrounded());
            EXPECT_EQ(mover->GetGroundCollider(), ground);
            loop.Reset();
        }
    }
}

TEST_F(MoverTest, SensorSeesOnlyLayersTheCharacterCollidesWith) {
    engine::BoxCollider* ground = Floor(0);
    ground->gameObject()->SetLayer(9);
    PlayerController* player = Character(Vector3(0, 1, 0));
    player->gameObject()->SetLayer(8);
    engine::Physics::IgnoreLayerCollision(8, 9);
    Frames(3);
    EXPECT_FALSE(player->IsGrounded());
    EXPECT_EQ((static_cast<int>(player->GetMover()->GetSensor()->layermask) >> 9) & 1, 0);

    // Moving to a layer that touches the ground's is noticed at the next check.
    player->gameObject()->SetLayer(0);
    player->transform()->SetPosition(Vector3(0, 1, 0));
    Frames(1);
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_EQ((static_cast<int>(player->GetMover()->GetSensor()->layermask) >> 2) & 1,
              0);  // never "Ignore Raycast"
}

TEST_F(MoverTest, SphereCastKeepsTheLastAcceptedNormalWhenItCannotConfirmOne) {
    engine::GameObject* probe = engine::GameObject::Create("Probe");
    Sensor sensor(probe->transform(), nullptr);
    sensor.castType = CastType::Spherecast;
    sensor.calculateRealSurfaceNormal = true;
    sensor.calculateRealDistance = true;
    sensor.castLength = 3;
    sensor.sphereCastRadius = 0.2f;
    sensor.SetCastDirection(Sensor::CastDirection::Down);

    Ground(Vector3(0, -0.5f, 0), Vector3(4, 1, 4));
    engine::BoxCollider* slope = Ground(Vector3(20, -0.5f, 0), Vector3(4, 1, 4), "Slope");
    slope->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
    Ground(Vector3(40, 0, 0), Vector3(4, 4, 4), "Block");

    probe->transform()->SetPosition(Vector3(0, 2, 0));
    sensor.Cast();
    ASSERT_TRUE(sensor.HasDetectedHit());
    EXPECT_EQ(sensor.GetNormal(), Vector3::up());
    EXPECT_NEAR(sensor.GetDistance(), 2.0f, 1e-3f);  // along the cast, to the contact

    probe->transform()->SetPosition(Vector3(20, 2, 0));
    sensor.Cast();
    ASSERT_TRUE(sensor.HasDetectedHit());
    const Vector3 slopeNormal = sensor.GetNormal();
    EXPECT_NEAR(Vector3::Angle(slopeNormal, Vector3::up()), 30.0f, 0.1f);

    // Starting inside the block: the sweep reports it at the origin with a normal that the
    // confirming ray cannot find, so the slope's normal is kept.
    probe->transform()->SetPosition(Vector3(40, 0.5f, 0));
    sensor.Cast();
    ASSERT_TRUE(sensor.HasDetectedHit());
    EXPECT_EQ(sensor.GetNormal(), slopeNormal);
}

}  // namespace
}  // namespace player_test

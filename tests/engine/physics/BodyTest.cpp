// Bodies under the simulation: resting heights, kinematic platforms, constraints, force modes,
// materials, and the determinism guard over a scripted scenario.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "engine/physics/PhysicMaterial.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

// Drives bodies through the physics and checks where they end up, against values worked out by
// hand and, in the last test, against a recorded hash. Tests that loop over cases build a fresh
// scene for each one and end it with loop.Reset(), which also puts gravity back to its default, so
// a case that needs weightlessness sets it again. Stepping goes through Steps(), 0.02 s at a time,
// except in the force mode test, which calls Physics::Simulate() directly. Expected motion follows
// from the step count: 50 steps are 1 s.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, BodiesSettleOnTheGroundAtTheHeightOfTheirShape) {
    struct Case {
        const char* name;
        // A factory, not a collider, because the shape must be built after its own case's Ground()
        // and not before the previous case's Reset().
        std::function<Collider*()> make;
        // With the ground's top at y = 0, a centred shape rests with its pivot at half its height:
        // 0.5 for a unit box, 1 for the capsule of height 2.
        float restingY;  // of the transform
    };
    const Case cases[] = {
        {"box",
         [] {
             return Box("B", {0, 3, 0});
         },
         0.5f},
        {"sphere",
         [] {
             return Sphere("S", {0, 3, 0});
         },
         0.5f},
        {"capsule",
         [] {
             auto* c = Object("C", {0, 3, 0})->AddComponent<CapsuleCollider>();
             c->SetHeight(2);
             return c;
         },
         1.0f},
        // The shape sits 1 above the pivot, so the pivot rests half a metre below the ground's top.
        {"offset box",
         [] {
             auto* b = Box("O", {0, 3, 0});
             b->SetCenter({0, 1, 0});
             return b;
         },
         -0.5f},
        {"scaled box",
         [] {
             auto* b = Box("X", {0, 3, 0});
             b->transform()->SetLocalScale({2, 2, 2});
             return b;
         },
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        Collider* shape = c.make();
        Rigidbody* rb = Body(shape);
        // This is 3 s, while the longest fall here, 3.5 m for the offset box, takes under 0.9 s
        // and leaves time to come to rest.
        Steps(150);
        EXPECT_NEAR(shape->transform()->position().y, c.restingY, 0.02f);
        EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
        EXPECT_LT(Quaternion::Angle(shape->transform()->rotation(), Quaternion::identity()), 1.0f);
        Steps(100);
        EXPECT_TRUE(rb->IsSleeping());  // at rest for a while
        loop.Reset();
    }
}

TEST_F(BodyTest, KinematicPlatformMovedWithMovePositionCarriesARiderAndPushesABox) {
    Ground();
    BoxCollider* platform = Box("Platform", {0, 2, 0}, {4, 0.5f, 4});
    Rigidbody* platformBody = Body(platform, true);
    // The platform's top is at 2.25, so the rider's centre rests at 2.75; it starts 0.01 above
    // that.
    BoxCollider* rider = Box("Rider", {0, 2.76f, 0});
    Body(rider);
    BoxCollider* pusher = Box("Pusher", {-3, 0.5f, 5});
    Rigidbody* pusherBody = Body(pusher, true);
    // Starts 3 m from the pusher at the same z, clear of the platform. The unit boxes touch once
    // the pusher reaches x = -1, at step 50, and the last 25 steps push the crate about 1 m.
    BoxCollider* crate = Box("Crate", {0, 0.5f, 5});
    Body(crate);
    Steps(25);  // the rider settles

    for (int i = 1; i <= 75; ++i) {  // 1.5 s at 1 m/s (platform) and 2 m/s (pusher)
        platformBody->MovePosition({0.02f * static_cast<float>(i), 2, 0});
        pusherBody->MovePosition({-3 + 0.04f * static_cast<float>(i), 0.5f, 5});
        Steps(1);
    }
    EXPECT_NEAR(platform->transform()->position().x, 1.5f, 1e-4f);
    // The rider is carried by friction alone, so it may lag by up to 0.1, while the platform
    // itself must hit its target.
    EXPECT_NEAR(rider->transform()->position().x, 1.5f, 0.1f);
    EXPECT_NEAR(rider->transform()->position().y, 2.75f, 0.03f);
    EXPECT_NEAR(pusher->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_GT(crate->transform()->position().x, pusher->transform()->position().x + 0.95f);
    // Moving a kinematic body gives it the velocity that got it there.
    EXPECT_NEAR(platformBody->velocity().x, 1.0f, 0.01f);
}

TEST_F(BodyTest, ConstraintsFreezeTurningAndMovingAlongTheirAxes) {
    struct Case {
        RigidbodyConstraints constraints;
        bool turns, movesX;
    };
    const Case cases[] = {
        {RigidbodyConstraints::None, true, true},
        {RigidbodyConstraints::FreezeRotation, false, true},
        {RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationZ, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraints));
        Physics::SetGravity(Vector3::zero());
        BoxCollider* box = Box("B", {0, 0, 0});
        Rigidbody* rb = Body(box);
        rb->SetConstraints(c.constraints);
        rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
        // Over 20 steps, 0.4 s, a free box moves about 1.2 m and turns about 2 rad, far beyond the
        // 0.5 m and 5 degrees tested below; a frozen axis must stay under its limit.
        rb->AddForce({3, 0, 0}, ForceMode::VelocityChange);
        Steps(20);
        EXPECT_EQ(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity()) > 5.0f, c.turns);
        EXPECT_EQ(std::fabs(box->transform()->position().x) > 0.5f, c.movesX);
        loop.Reset();
    }
}

TEST_F(BodyTest, ForceModesChangeTheVelocityOverOneStepAsTheEnginesDefineThem) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> apply;
        Vector3 velocity, angularVelocity;
        Vector3 before = Vector3::zero();  // velocity read right after the call
    };
    // Mass 2, no gravity, one step of 0.02 s.
    const Case cases[] = {
        {"Force",
         [](Rigidbody& rb) {
             // 10 / mass 2 = 5 m/s², times 0.02 s = 0.1.
             rb.AddForce({10, 0, 0}, ForceMode::Force);
         },
         {0.1f, 0, 0},
         {}},
        {"Acceleration",
         [](Rigidbody& rb) {
             // Mass is left out: 10 x 0.02 = 0.2.
             rb.AddForce({10, 0, 0}, ForceMode::Acceleration);
         },
         {0.2f, 0, 0},
         {}},
        {"Impulse",
         [](Rigidbody& rb) {
             // The step length is left out: 10 / 2 = 5.
             rb.AddForce({10, 0, 0}, ForceMode::Impulse);
         },
         {5, 0, 0},
         {}},
        {"VelocityChange",
         [](Rigidbody& rb) {
             // Neither mass nor step length counts, so the velocity gained is the argument itself.
             rb.AddForce({10, 0, 0}, ForceMode::VelocityChange);
         },
         {10, 0, 0},
         {}},
        // A velocity set after the impulse (as a controller does in FixedUpdate) does not erase it.
        {"Impulse then SetVelocity",
         [](Rigidbody& rb) {
             // This adds 4 / 2 = 2 along z in the step. Until then only the set velocity can be
             // read, which is why this case fills in the last field.
             rb.AddForce({0, 0, 4}, ForceMode::Impulse);
             rb.SetVelocity({1, 0, 0});
         },
         {1, 0, 2},
         {},
         {1, 0, 0}},
        {"Explosion inside the radius",
         [](Rigidbody& rb) {
             // The body is 5 away and the radius is 10, so the impulse falls to half: 100 x (1 - 5
             // / 10) = 50, and 50 / mass 2 = 25.
             rb.AddExplosionForce(100, {-5, 0, 0}, 10, 0, ForceMode::Impulse);
         },
         {25, 0, 0},
         {}},
        {"Explosion beyond the radius",
         [](Rigidbody& rb) {
             rb.AddExplosionForce(100, {-50, 0, 0}, 10, 0, ForceMode::Impulse);
         },
         {},
         {}},
        {"Torque VelocityChange",
         [](Rigidbody& rb) {
             rb.AddTorque({0, 0, 3}, ForceMode::VelocityChange);
         },
         {},
         {0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::SetGravity(Vector3::zero());
        Rigidbody* rb = Body(Sphere("S", {0, 0, 0}));
        rb->SetMass(2);
        c.apply(*rb);
        EXPECT_LT(Vector3::Distance(rb->velocity(), c.before), 1e-5f);  // forces wait for the step...
        Physics::Simulate(0.02f);
        EXPECT_LT(Vector3::Distance(rb->velocity(), c.velocity), 1e-3f);  // ...all of it after
        EXPECT_LT(Vector3::Distance(rb->angularVelocity(), c.angularVelocity), 1e-2f);
        loop.Reset();
    }
}

TEST_F(BodyTest, GravityDragAndSleepFollowTheirSettings) {
    Rigidbody* falling = Body(Sphere("Falling", {0, 100, 0}));
    Rigidbody* floating = Body(Sphere("Floating", {5, 100, 0}));
    floating->SetUseGravity(false);
    Rigidbody* dragged = Body(Sphere("Dragged", {10, 100, 0}));
    dragged->SetDrag(5);
    Steps(50);  // 1 s
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(floating->velocity().y, 0.0f, 1e-5f);
    EXPECT_GT(dragged->velocity().y, -2.5f);  // terminal speed g / drag ~ 2
    EXPECT_LT(dragged->velocity().y, -1.5f);

    floating->Sleep();
    EXPECT_TRUE(floating->IsSleeping());
    floating->AddForce({0, 1, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(floating->IsSleeping());
}

TEST_F(BodyTest, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Physics::SetGravity(Vector3::zero());
    Rigidbody* rb = Body(Sphere("S", {0, 0, 0}));
    rb->SetVelocity({1, 0, 0});
    Steps(10);
    // The write replaces the whole position, so the x gained over the 10 steps goes back to 0. One
    // step at 1 m/s then gives the 0.02 expected below.
    rb->transform()->SetPosition({0, 50, 0});
    EXPECT_NEAR(rb->position().y, 0.0f, 1e-4f);  // the body moves at the next sync...
    Physics::SyncTransforms();
    EXPECT_NEAR(rb->position().y, 50.0f, 1e-4f);  // ...or the next query or step
    Steps(1);
    EXPECT_NEAR(rb->transform()->position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
}

TEST_F(BodyTest, BouncinessOfBothMaterialsDecidesTheRebound) {
    for (float bounciness : {0.0f, 1.0f}) {
        SCOPED_TRACE(bounciness);
        auto material = std::make_shared<PhysicMaterial>();
        material->bounciness = bounciness;
        Ground()->SetSharedMaterial(material);
        SphereCollider* ball = Sphere("Ball", {0, 3, 0});
        ball->SetSharedMaterial(material);
        Body(ball);
        float lowest = 10, highestAfter = 0;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            const float y = ball->transform()->position().y;
            if (y < lowest) lowest = y;
            // The ball's centre rests at 0.5, so a lowest under 0.55 means it has reached the
            // ground. Without this condition the heights of the first fall, up to 3, would count
            // as rebound.
            if (lowest < 0.55f && y > highestAfter) highestAfter = y;
        }
        EXPECT_EQ(highestAfter > 2.0f, bounciness > 0.5f);
        loop.Reset();
    }
}

std::uint64_t Mix(std::uint64_t h, float value) {
    // Quantised to a millimetre so the hash catches changes of behaviour, not of the last bit.
    const auto q = static_cast<std::int64_t>(std::llround(static_cast<double>(value) * 1000.0));
    // Takes the eight bytes low first, so the result does not depend on the machine's byte order.
    // The XOR before each multiplication makes the hash depend on the order of the values as well.
    for (int i = 0; i < 8; ++i) {
        h ^= static_cast<std::uint64_t>(q >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
    return h;
}

TEST_F(BodyTest, ScriptedScenarioEndsInTheRecordedState) {
    Ground();
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 9; ++i) {
        // A 3 x 3 grid with 1.2 m spacing, each box 0.7 m higher than the one before: box 4 starts
        // at (0, 3.8, 0).
        BoxCollider* b = Box("Box" + std::to_string(i),
                             {static_cast<float>(i % 3) * 1.2f - 1.2f, 1.0f + static_cast<float>(i) * 0.7f,
                              static_cast<float>(i / 3) * 1.2f - 1.2f});
        b->transform()->SetRotation(
            Quaternion::Euler(static_cast<float>(i) * 17.0f, static_cast<float>(i) * 31.0f, 0));
        bodies.push_back(Body(b));
    }
    bodies.push_back(Body(Sphere("Ball", {0.3f, 9, 0.2f})));
    auto* capsule = Object("Capsule", {-0.4f, 11, 0.1f})->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);
    bodies.push_back(Body(capsule));
    Rigidbody* sweeper = Body(Box("Sweeper", {-6, 0.5f, 0}, {1, 1, 6}), true);
    for (int frame = 0; frame < 200; ++frame) {
        // After 100 frames for the pile to come down, the sweeper advances at 3 m/s and ends at x
        // = -0.06 in frame 199.
        if (frame >= 100) sweeper->MovePosition({-6 + 0.06f * static_cast<float>(frame - 100), 0.5f, 0});
        if (frame == 50) bodies[4]->AddForce({0, 6, 0}, ForceMode::Impulse);
        Steps(1);
    }
    bodies.push_back(sweeper);
    std::uint64_t h = 1469598103934665603ull;
    for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->position();
        const Quaternion q = rb->rotation();
        for (float v : {p.x, p.y, p.z}) h = Mix(h, v);
        // With the sign fixed by w, (0, 0, 0, -1) hashes like (0, 0, 0, 1).
        const float sign = q.w < 0 ? -1.0f : 1.0f;  // q and -q are the same rotation
        for (float v : {q.x, q.y, q.z, q.w}) h = Mix(h, sign * v);
    }
    // Update this value only for an intended change of the simulation or of the update order.
    EXPECT_EQ(h, 11799092350981976817ull) << "scenario hash: " << h;
}

}  // namespace

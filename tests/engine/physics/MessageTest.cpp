// Trigger and contact messages: enter / stay / exit sequences, exits on deactivation, disabling
// and destruction, the rules on which pairs report at all, layers, and compound bodies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using physicstest::Journal;
using physicstest::Listener;
using physicstest::PhysicsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class MessageTest : public PhysicsTest {
protected:
    // A 2 x 2 x 2 trigger zone at the origin and a kinematic ball parked outside it.
    MessageTest() {
        zone = Box("Zone", Vector3::zero(), {2, 2, 2});
        zone->SetIsTrigger(true);
        Listen(zone);
        ball = Sphere("Ball", {-5, 0, 0});
        ballBody = Body(ball, true);
        Listen(ball);
    }
    void MoveBall(const Vector3& to) {
        ballBody->MovePosition(to);
        Steps(3);
    }

    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    Rigidbody* ballBody = nullptr;
};

TEST_F(MessageTest, TriggerEntersStaysEveryFixedStepAndExits) {
    MoveBall({0, 0, 0});
    EXPECT_THAT(TakeChanges(), UnorderedElementsAre("Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"));
    Steps(10);
    EXPECT_EQ(Take().size(), 20u);  // a stay on each side in each of the 10 steps
    MoveBall({5, 0, 0});
    EXPECT_THAT(TakeChanges(), UnorderedElementsAre("Zone.TriggerExit(Ball)", "Ball.TriggerExit(Zone)"));
    Steps(5);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(MessageTest, LeavingTheWorldEndsTheOverlapWithAnExit) {
    MoveBall({0, 0, 0});
    TakeChanges();
    // Deactivated: the other side hears the exit at the next step; the inactive side hears nothing.
    zone->gameObject()->SetActive(false);
    EXPECT_THAT(Take(), IsEmpty());
    Steps(1);
    EXPECT_THAT(TakeChanges(), ElementsAre("Ball.TriggerExit(Zone)"));
    zone->gameObject()->SetActive(true);
    Steps(2);
    EXPECT_THAT(TakeChanges(), UnorderedElementsAre("Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"));

    // Only the collider disabled: its object is still active and hears the exit too.
    zone->SetEnabled(false);
    Steps(1);
    EXPECT_THAT(TakeChanges(), UnorderedElementsAre("Zone.TriggerExit(Ball)", "Ball.TriggerExit(Zone)"));
    zone->SetEnabled(true);
    Steps(2);
    TakeChanges();

    // Destroyed: the exit goes out at once, while the zone still exists to be named.
    Object::Destroy(zone->gameObject());
    Steps(1);
    EXPECT_THAT(TakeChanges(), ElementsAre("Ball.TriggerExit(Zone)"));
    Steps(2);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(MessageTest, TriggerPairsNeedABodyOnOneSide) {
    BoxCollider* crate = Box("Crate", {0, 0, 6});  // static
    Listen(crate);
    BoxCollider* otherZone = Box("OtherZone", {0, 0, 6}, {3, 3, 3});
    otherZone->SetIsTrigger(true);
    Steps(3);
    crate->transform()->SetPosition({0, 0, 0});  // static into the static zone
    Steps(3);
    EXPECT_THAT(Take(), IsEmpty());
    Body(crate, true);  // kinematic counts
    Steps(2);
    EXPECT_THAT(TakeChanges(), UnorderedElementsAre("Zone.TriggerEnter(Crate)", "Crate.TriggerEnter(Zone)"));
}

TEST_F(MessageTest, ContactsEnterWhileTouchingExitWhenApartAndNeverComeFromTriggers) {
    BoxCollider* ground = Ground();
    Listen(ground);
    BoxCollider* box = Box("Box", {0, 3, 0});
    Body(box);
    Listener* boxListener = Listen(box);
    Steps(60);  // lands inside the zone, which reports a trigger and no contact
    Journal changes = TakeChanges();
    EXPECT_THAT(changes, ::testing::IsSupersetOf({"Box.CollisionEnter(Ground)", "Ground.CollisionEnter(Box)",
                                                  "Box.TriggerEnter(Zone)", "Zone.TriggerEnter(Box)"}));
    EXPECT_THAT(changes, ::testing::Not(::testing::Contains(::testing::HasSubstr("CollisionEnter(Zone)"))));
    EXPECT_GT(boxListener->lastContactCount, 0);
    EXPECT_LT(Vector3::Distance(boxListener->lastNormal, Vector3::up()), 1e-3f);  // toward the box
    EXPECT_GT(boxListener->lastImpulse.y, 0.0f);
    EXPECT_EQ(boxListener->lastThisCollider, box);

    box->transform()->SetPosition({0, 10, 0});
    Steps(2);
    EXPECT_THAT(TakeChanges(),
                ::testing::IsSupersetOf({"Box.CollisionExit(Ground)", "Ground.CollisionExit(Box)"}));
}

TEST_F(MessageTest, IgnoredLayersAndPairsPassThroughWithoutMessages) {
    struct Case {
        const char* name;
        std::function<void(Collider* box, Collider* ground)> ignore;
    };
    const Case cases[] = {
        {"layer matrix",
         [](Collider* box, Collider* ground) {
             box->gameObject()->SetLayer(8);
             ground->gameObject()->SetLayer(9);
             Physics::IgnoreLayerCollision(8, 9);
         }},
        {"collider pair", [](Collider* box, Collider* ground) { Physics::IgnoreCollision(box, ground); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* ground = Ground();
        Listen(ground);
        BoxCollider* box = Box("Box", {10, 1, 0});
        Body(box);
        BoxCollider* witness = Box("Witness", {-10, 1, 0});
        Body(witness);
        c.ignore(box, ground);
        Steps(60);
        EXPECT_LT(box->transform()->position().y, -5.0f);
        EXPECT_NEAR(witness->transform()->position().y, 0.5f, 0.02f);
        EXPECT_THAT(TakeChanges(), ElementsAre("Ground.CollisionEnter(Witness)"));
        loop.Reset();
    }
}

TEST_F(MessageTest, LoopResetRestoresThePhysicsSettings) {
    Physics::IgnoreLayerCollision(8, 9);
    Physics::SetGravity({0, -1, 0});
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Hazard"));
    EXPECT_EQ(LayerMask::GetMask("Hazard", "Water", "Nothing"), (1 << 9) | (1 << 4));
    loop.Reset();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(LayerMask::NameToLayer("Hazard"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_FALSE(LayerMask::SetLayerName(2, "Mine"));  // built-in
}

TEST_F(MessageTest, CompoundBodyGathersItsChildrenAndHearsTheirMessages) {
    BoxCollider* ground = Ground();
    GameObject* cart = Object("Cart", {10, 2, 0});
    Rigidbody* cartBody = cart->AddComponent<Rigidbody>();
    Listen(cartBody);
    GameObject* wheel = Object("Wheel", Vector3::zero());
    wheel->transform()->SetParent(cart->transform(), false);
    wheel->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* wheelShape = wheel->AddComponent<SphereCollider>();
    Listen(wheelShape);
    GameObject* sensor = Object("Sensor", Vector3::zero());
    sensor->transform()->SetParent(cart->transform(), false);
    sensor->transform()->SetLocalPosition({0, -1.2f, 0});
    auto* sensorShape = sensor->AddComponent<BoxCollider>();
    sensorShape->SetIsTrigger(true);

    EXPECT_EQ(wheelShape->attachedRigidbody(), cartBody);
    EXPECT_EQ(sensorShape->attachedRigidbody(), cartBody);
    Steps(60);
    // The wheel (radius 0.5, 0.5 below the pivot) rests on the ground: the cart's pivot is at 1.
    EXPECT_NEAR(cart->transform()->position().y, 1.0f, 0.02f);
    EXPECT_THAT(TakeChanges(),
                ::testing::IsSupersetOf({"Wheel.CollisionEnter(Ground)", "Cart.CollisionEnter(Ground)",
                                         "Cart.TriggerEnter(Ground)"}));
    EXPECT_EQ(cart->GetComponent<Listener>()->lastThisCollider, wheelShape);

    // Without its body the wheel is static, and static against static reports nothing.
    Object::DestroyImmediate(cartBody);
    EXPECT_EQ(wheelShape->attachedRigidbody(), nullptr);
    Steps(2);
    EXPECT_THAT(TakeChanges(), ::testing::IsSupersetOf({"Wheel.CollisionExit(Ground)"}));
    (void)ground;
}

}  // namespace

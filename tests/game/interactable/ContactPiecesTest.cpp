// Pieces that react to the player's touch, through real contacts and triggers: bombs that blow
// the player up and come back, shaking platforms whose cycle a second touch does not restart,
// bubbles that push and collectables that vanish.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "game/interactable/Bomb.h"
#include "game/interactable/Bubble.h"
#include "game/interactable/DisappearObject.h"
#include "game/interactable/ShakingPlatform.h"
#include "tests/support/GameTestWorld.h"

namespace obstacle_test {

using engine::Vector3;
using testsupport::kStep;
using testsupport::VelocityHolder;
namespace {

// Each test builds a small scene with the helpers of GameTestWorld, advances it in steps of kStep
// and checks what the piece and the player's body did. Contacts come from moving bodies, except in
// the shaking cycle, where OnPlayerCollision is called directly so that the time of the touch is
// known exactly. Delays are checked just before and just after they should end. Where only the
// player may trigger a piece, a second body tagged "Untagged" meets a piece of its own.
class ContactPieces : public testsupport::GameTestWorld {
protected:
    // A kinematic 3 x 0.5 x 3 platform centred at `at`.
    ShakingPlatform* Platform(const Vector3& at) {
        engine::BoxCollider* box = Box(at, Vector3(3, 0.5f, 3), false, "Shaking Platform");
        auto* body = box->gameObject()->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        return box->gameObject()->AddComponent<ShakingPlatform>();
    }
};

TEST_F(ContactPieces, WalkingIntoABombKicksThePlayerUpAndTheBombComesBackWhereItWas) {
    Floor(0);
    PlayerController* player = GamePlayer(Vector3(0, 1, 0));
    ASSERT_TRUE(Settle(player));
    engine::GameObject* bombObject = engine::GameObject::Create("Bomb");
    bombObject->transform()->SetPosition(Vector3(0, 0.5f, 2.5f));
    bombObject->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* bomb = bombObject->AddComponent<Bomb>();
    bomb->bounceForce = 12;

    player->ChangeInput(engine::Vector2(0, 1));  // walk forward into it
    bool exploded = false;
    // The loop ends in the very frame the bomb hides itself, so the velocities below are read
    // before later frames can change them. The limit of 100 frames keeps a missed contact from
    // looping forever.
    for (int i = 0; i < 100 && !exploded; ++i) {
        loop.Step(kStep);
        exploded = !bombObject->activeSelf();
    }
    ASSERT_TRUE(exploded);
    EXPECT_TRUE(player->IsJumping());
    EXPECT_FLOAT_EQ(player->FallVelocity(), 12);
    EXPECT_EQ(player->JumpCount(), 0) << "the kick is no jump of the player's";
    // Two values are set apart by the kick: the fall velocity takes the bomb's bounceForce of 12,
    // the upward momentum the player's own jumpForce.
    EXPECT_NEAR(player->GetMomentum().y, player->jumpForce, 1e-3f);

    player->ChangeInput(engine::Vector2(0, 0));
    // The two waits bracket a return after 5 s: still hidden at about 4.9 s, back at about 5.1 s.
    // The cast cuts off fractions, so each wait may be a frame short.
    Frames(static_cast<int>(4.9f / kStep));
    EXPECT_FALSE(bombObject->activeSelf());
    Frames(static_cast<int>(0.2f / kStep));
    EXPECT_TRUE(bombObject->activeSelf());
    EXPECT_EQ(bombObject->transform()->position(), Vector3(0, 0.5f, 2.5f));
}

TEST_F(ContactPieces, OnlyTheTouchOfThePlayerStartsAShakingPlatform) {
    ShakingPlatform* stranger = Platform(Vector3(-5, 0, 0));
    ShakingPlatform* touched = Platform(Vector3(5, 0, 0));
    // The character's landing touches it (standing, the motor holds the collider above it).
    GamePlayer(Vector3(5, 2, 0));
    // The tag is changed before the first frame, so this body never touches its platform as the
    // player.
    PlayerBody(Vector3(-5, 2, 0), true)->gameObject()->SetTag("Untagged");
    Frames(60);
    EXPECT_TRUE(touched->HasInteracted());
    EXPECT_FALSE(stranger->HasInteracted());
}

TEST_F(ContactPieces, AShakingPlatformShakesFallsVanishesAndReturnsOnItsFirstTouchsClock) {
    // A fixed seed makes the random shaking the same on each run.
    engine::Random::InitState(7);
    ShakingPlatform* platform = Platform(Vector3(0, 3, 0));
    Frames(1);  // its start call takes the placement
    const Vector3 home(0, 3, 0);
    auto* body = platform->GetComponent<engine::Rigidbody>();
    const float step = kStep;
    // Rounding keeps a float quotient just below a whole number from losing a frame.
    auto at = [&](float seconds) { return static_cast<int>(std::lround(seconds / step)); };

    platform->OnPlayerCollision();
    int frame = 0;
    // Times are absolute, counted from the first touch, and the frame counter carries over between
    // calls. They have to be given in rising order: a time already passed runs no step.
    auto runTo = [&](float seconds) {
        for (; frame < at(seconds); ++frame) loop.Step(kStep);
    };
    // Touched again while shaking and while falling: the first touch's cycle goes on.
    runTo(4);
    const Vector3 shaken = platform->transform()->position() - home;
    EXPECT_LE(std::abs(shaken.x), 0.1f + 1e-5f);
    EXPECT_FLOAT_EQ(shaken.y, 0);
    EXPECT_LE(std::abs(shaken.z), 0.1f + 1e-5f);
    EXPECT_TRUE(body->isKinematic());
    // A cycle restarted here, at 4 s, would shake until 12 s, so the fall seen at 8.5 s proves
    // that this touch was ignored.
    platform->OnPlayerCollision();
    runTo(7.9f);
    EXPECT_TRUE(body->isKinematic()) << "still shaking (4 x shakeDuration seconds)";
    runTo(8.5f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    EXPECT_LT(platform->transform()->position().y, home.y - 0.2f) << "falling";
    platform->OnPlayerCollision();
    // The fall begins at 8 s, so hiding is due at 8 + 3 = 11 s and the return at 8 + 5 = 13 s,
    // each checked 0.1 s before and after. The touch at 8.5 s must not delay either.
    runTo(10.9f);
    EXPECT_TRUE(platform->gameObject()->activeSelf());
    runTo(11.1f);
    EXPECT_FALSE(platform->gameObject()->activeSelf()) << "hidden 3 s after the fall began";
    runTo(12.9f);
    EXPECT_FALSE(platform->gameObject()->activeSelf());
    runTo(13.1f);
    ASSERT_TRUE(platform->gameObject()->activeSelf()) << "back 5 s after the fall began";
    EXPECT_EQ(platform->transform()->position(), home);
    EXPECT_TRUE(body->isKinematic());
    // Both body settings have to be back as they were, or the returned platform would drop without
    // being touched.
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(platform->HasInteracted());

    // Ready for the next touch.
    platform->OnPlayerCollision();
    EXPECT_TRUE(platform->HasInteracted());
}

TEST_F(ContactPieces, ABubblePushesThePlayerAwayAndRemembersTheDirection) {
    engine::GameObject* bubbleObject = engine::GameObject::Create("Bubble");
    bubbleObject->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* bubble = bubbleObject->AddComponent<Bubble>();
    bubble->force = 2000;
    engine::Rigidbody* body = PlayerBody(Vector3(-3, 0, 0));
    body->SetVelocity(Vector3(5, 0, 0));
    bool pushed = false;
    for (int i = 0; i < 60 && !pushed; ++i) {
        loop.Step(kStep);
        // Starting at +5 along x, the body counts as pushed only once it moves back faster than 1,
        // so merely being stopped by the bubble is not enough.
        pushed = body->velocity().x < -1;
    }
    EXPECT_TRUE(pushed);
    // The body came from the left and was thrown to the left, yet x is +1: the stored direction
    // points from the player toward the bubble, opposite to the push.
    EXPECT_NEAR(bubble->bounceDirection.x, 1, 1e-3f);
}

TEST_F(ContactPieces, ACollectableVanishesForThePlayerOnly) {
    auto collectable = [&](float x) {
        engine::BoxCollider* box = Box(Vector3(x, 0, 0), Vector3(1, 1, 1), true, "Coin");
        box->gameObject()->AddComponent<DisappearObject>();
        // A Ref turns false once its object is destroyed, so it can still be tested after the
        // piece has vanished, when a raw pointer would dangle.
        return engine::Ref<engine::GameObject>(box->gameObject());
    };
    engine::Ref<engine::GameObject> taken = collectable(0);
    engine::Ref<engine::GameObject> left = collectable(10);
    PlayerBody(Vector3(0, 3, 0), true);
    // The coins are 10 units apart, so each falling body meets only the one below it.
    PlayerBody(Vector3(10, 3, 0), true)->gameObject()->SetTag("Untagged");
    Frames(60);
    EXPECT_FALSE(taken);
    EXPECT_TRUE(left);
}

}  // namespace
}  // namespace obstacle_test

// Screen-space followers over an overlay canvas: following a moving target, losing it, and the
// follow point's ownership of its pooled follower.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"
#include "kiln/transformfollower/BasicFP.h"
#include "kiln/transformfollower/RegisterKilnTransformFollowerTypes.h"
#include "kiln/transformfollower/TransformFollowerManager.h"
#include "kiln/transformfollower/TransformFollowerUI.h"

namespace KilnExtension {
namespace {

// Builds an overlay canvas with its manager, an inactive follower prototype and a target with a
// follow point. The tests then move the target and read the follower's anchored position.
class TransformFollowerTest : public ::testing::Test {
protected:
    TransformFollowerTest() {
        engine::RegisterUiTypes();  // followers are copied from their template by class name
        RegisterKilnTransformFollowerTypes();
        // A fixed resolution keeps the canvas size, and so the expected positions, independent of
        // the machine.
        engine::Screen::SetCurrentResolution({800, 600, 60});
        auto* canvasObject = engine::GameObject::Create("Canvas");
        canvasRect = canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        manager = canvasObject->AddComponent<TransformFollowerManager>();
        // The manager is wired by hand here; worldFollowerParent is where the followers end up as
        // children.
        manager->worldFollowerParent = canvasRect;
        manager->mainCavas = canvasObject->GetComponent<engine::Canvas>();

        auto* protoObject = engine::GameObject::Create("Marker");
        protoObject->AddComponent<engine::RectTransform>();
        prototype = protoObject->AddComponent<TransformFollowerUI>();
        // The prototype is switched off so that it does not act as a follower itself; the copies
        // handed out are active.
        protoObject->SetActive(false);

        target = engine::GameObject::Create("Coin");
        point = target->AddComponent<BasicFP>();
        point->followerPrefab = prototype;
        // One frame runs before the test body, so the new objects have been through an update
        // before a follower is asked for.
        loop.Step();
    }
    // Overlay canvases take world x, y as pixels; the follower sits in the canvas's own space.
    engine::Vector2 Expected(engine::Vector3 world) const {
        // The canvas origin is subtracted and z is ignored. With an origin of (400, 300), for
        // example, world (500, 350, 10) becomes (100, 50).
        engine::Vector3 origin = canvasRect->position();
        return {world.x - origin.x, world.y - origin.y};
    }

    engine::Loop loop;
    engine::RectTransform* canvasRect = nullptr;
    TransformFollowerManager* manager = nullptr;
    TransformFollowerUI* prototype = nullptr;
    engine::GameObject* target = nullptr;
    BasicFP* point = nullptr;
};

TEST_F(TransformFollowerTest, FollowsTheTargetEveryFrameAndFallsBackWhenItDies) {
    target->transform()->SetPosition({500, 350, 10});
    TransformFollowerUI* follower = point->Follower();
    ASSERT_NE(follower, nullptr);
    // No frame has run since Follower() was called, so the position must have been set during that
    // call.
    EXPECT_EQ(follower->Rect()->anchoredPosition(), Expected({500, 350, 10})) << "placed at once";
    target->transform()->SetPosition({100, 50, 10});
    loop.Step();
    EXPECT_EQ(follower->Rect()->anchoredPosition(), Expected({100, 50, 10}));

    follower->SetFollowTarget(nullptr);
    loop.Step();
    // Without a target, the follower goes to a fixed fallback position instead of staying at the
    // last one.
    EXPECT_EQ(follower->Rect()->anchoredPosition(), TransformFollowerUI::kNoTargetPos);
}

TEST_F(TransformFollowerTest, FixedPointFollowerStaysOnTheRememberedPoint) {
    target->transform()->SetPosition({420, 310, 0});
    // Asking for the follower places it at (420, 310), and that is the point it remembers when
    // following is switched off below.
    TransformFollowerUI* follower = point->Follower();
    ASSERT_NE(follower, nullptr);
    follower->notFollowByTransform = true;
    target->transform()->SetPosition({0, 0, 0});
    loop.Step();
    EXPECT_EQ(follower->Rect()->anchoredPosition(), Expected({420, 310, 0}));
}

TEST_F(TransformFollowerTest, FollowPointShowsHidesAndRemakesItsFollower) {
    TransformFollowerUI* follower = point->Follower();
    ASSERT_NE(follower, nullptr);
    // The follower hangs under the manager's parent and not under the target, so it does not
    // inherit the target's transform.
    EXPECT_EQ(follower->transform()->parent(), canvasRect);
    point->SetEnabled(false);
    // Disabling the point hides its follower but keeps hold of it, as the same pointer below
    // shows.
    EXPECT_FALSE(follower->gameObject()->activeSelf());
    point->SetEnabled(true);
    EXPECT_TRUE(follower->gameObject()->activeSelf());
    EXPECT_EQ(point->Follower(), follower) << "the same follower while it lives";

    // Returned to the pool behind the point's back. The point has to notice that its follower is
    // parked and spawn again. The pool may hand back the same object, so the checks look at its
    // state and do not compare pointers.
    follower->Recycle();
    TransformFollowerUI* again = point->Follower();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsInPool());
    EXPECT_TRUE(again->gameObject()->activeSelf());
}

// The angle is in degrees around z, measured from the x axis. The z part of the direction has no
// effect, and directions below the axis give negative angles: (1, -1) is -45, not 315.
TEST(TransformFollowerAngleTest, RightSidePointsAlongTheDirection) {
    EXPECT_FLOAT_EQ(TransformFollowerUI::GetRightZAngle({0, 1, 0}), 90);
    EXPECT_FLOAT_EQ(TransformFollowerUI::GetRightZAngle({-1, 0, 5}), 180);
    EXPECT_FLOAT_EQ(TransformFollowerUI::GetRightZAngle({1, -1, 0}), -45);
}

}  // namespace
}  // namespace KilnExtension

// Transform: world values through rotated and scaled parents, re-parenting, the cached world
// matrix and its change notification, and the hierarchy operations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Checks transforms against poses worked out by hand, comparing vectors component by component
// with an absolute tolerance. The fixture's parent and child combine a turn, a roll and unequal
// scales, so a step left out or applied in the wrong order gives a visibly different result. The
// tests then move, re-parent and reorder these objects and read the world values back, which also
// exercises the cached matrices.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    // Parent at (1,2,3), turned 90 degrees about Y, scaled 2; child at local (1,0,0), rolled 90
    // degrees about Z, scaled (1,3,1).
    TransformTest() {
        parent = GameObject::Create("P")->transform();
        child = GameObject::Create("C")->transform();
        parent->SetLocalPosition({1, 2, 3});
        parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent->SetLocalScale({2, 2, 2});
        child->SetParent(parent, false);
        child->SetLocalPosition({1, 0, 0});
        child->SetLocalRotation(Quaternion::Euler(0, 0, 90));
        child->SetLocalScale({1, 3, 1});
    }

    // Members are constructed before the constructor body runs, so the loop exists by the time the
    // first objects are created.
    Loop loop;
    Transform* parent;
    Transform* child;
};

TEST_F(TransformTest, PointsGoThroughEveryParentsScaleRotationAndPosition) {
    // Local (1,0,0) is scaled by 2 to (2,0,0), turned about Y to (0,0,-2), then moved by (1,2,3)
    // to (1,2,1).
    ExpectNear(child->position(), {1, 2, 1});
    // The child's scale makes (0,3,0), its roll (-3,0,0) and its position (-2,0,0). The parent's
    // scale then makes (-4,0,0), its turn (0,0,4) and its position (1,2,7).
    ExpectNear(child->TransformPoint({0, 1, 0}), {1, 2, 7});
    ExpectNear(child->localToWorldMatrix().MultiplyPoint3x4({0, 1, 0}), {1, 2, 7});
    ExpectNear(child->TransformDirection({1, 0, 0}), {0, 1, 0});  // rolled to up; the turn keeps it up
    // The product of the scales, component by component: 2*1, 2*3, 2*1.
    ExpectNear(child->lossyScale(), {2, 6, 2});
    const Vector3 points[] = {{0, 0, 0}, {0, 1, 0}, {-3, 0.5f, 7}, {10, -20, 30}};
    for (const Vector3& p : points) {
        // A round trip would also pass if both directions were wrong in the same way, so the fixed
        // values above are needed as well.
        ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);
        ExpectNear(child->InverseTransformVector(child->TransformVector(p)), p);
        ExpectNear(child->InverseTransformDirection(child->TransformDirection(p)), p);
        ExpectNear(child->worldToLocalMatrix().MultiplyPoint3x4(child->TransformPoint(p)), p, 1e-3f);
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform* t = GameObject::Create("T")->transform();
    t->SetPosition({5, 0, 0});
    t->SetRotation(Quaternion::Euler(0, 45, 0));
    // Keeping the world pose rewrites the local values. The offset from the parent is (4,-2,-3);
    // undoing the turn gives (3,-2,4) and undoing the scale gives local (1.5,-1,2).
    t->SetParent(parent, true);
    ExpectNear(t->position(), {5, 0, 0});
    EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 45, 0)), 0.01f);
    ExpectNear(t->lossyScale(), {1, 1, 1});
    // The parent's scale of 2 is cancelled by a local 0.5, which keeps the world scale at 1.
    ExpectNear(t->localScale(), {0.5f, 0.5f, 0.5f});

    t->SetParent(nullptr, false);
    EXPECT_EQ(t->parent(), nullptr);
    // The local values stay and now count as world values, so the object jumps from (5,0,0) to
    // about (1.5,-1,2).
    ExpectNear(t->position(), t->localPosition());
    t->SetLocalPosition({1, 0, 0});
    t->SetParent(parent, false);
    ExpectNear(t->position(), {1, 2, 1});
}

TEST_F(TransformTest, MovingAParentUpdatesTheCachedChildAndBumpsItsVersion) {
    // This read fills the child's cache; without it there would be no old value for the parent's
    // move to make stale.
    Vector3 before = child->position();
    auto version = child->changeVersion();
    // The flag stays set until its reader clears it, so it is cleared here to show that the
    // parent's move sets it again.
    child->hasChanged = false;
    parent->SetPosition(parent->position() + Vector3{0, 10, 0});
    EXPECT_GT(child->changeVersion(), version);
    EXPECT_TRUE(child->hasChanged);
    ExpectNear(child->position(), before + Vector3{0, 10, 0});

    // Two changes before anyone reads still end in the right pose.
    parent->Rotate(0, 90, 0, Space::World);
    // The child is not read between the turn and this change, so the second change meets a cache
    // that is already out of date.
    parent->SetLocalScale({1, 1, 1});
    version = child->changeVersion();
    ExpectNear(child->position(), parent->TransformPoint({1, 0, 0}));
    // The child was read just before, so this move has to mark it as changed once more.
    parent->Translate({1, 0, 0}, Space::World);
    EXPECT_GT(child->changeVersion(), version);
}

TEST_F(TransformTest, HierarchyPathsSiblingsAndCyclesRefused) {
    Transform* b = GameObject::Create("B")->transform();
    Transform* grand = GameObject::Create("G")->transform();
    b->SetParent(parent);
    grand->SetParent(child);
    // Only direct children count: C and B, but not G, which sits below C.
    EXPECT_EQ(parent->childCount(), 2);
    // The path is relative to the parent and names one child per level.
    EXPECT_EQ(parent->Find("C/G"), grand);
    EXPECT_EQ(parent->Find("C/X"), nullptr);
    EXPECT_EQ(parent->GetChild(5), nullptr);
    EXPECT_EQ(grand->root(), parent);
    EXPECT_TRUE(grand->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(grand));

    EXPECT_EQ(b->GetSiblingIndex(), 1);
    b->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), b);
    // An index past the end is clamped, which puts B last at index 1.
    b->SetSiblingIndex(99);
    EXPECT_EQ(parent->GetChild(1), b);

    LogCapture capture;
    // G is below C, which is below P, so accepting this would close a loop. The call is refused
    // and P remains a root.
    parent->SetParent(grand);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(capture.Count("own descendant", LogType::Error), 1);
}

TEST_F(TransformTest, MotionHelpersWorkInTheirSpaces) {
    Transform* t = GameObject::Create("M")->transform();
    t->SetRotation(Quaternion::Euler(0, 90, 0));
    t->Translate({0, 0, 1});  // self: along its forward, which is world right
    ExpectNear(t->position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1});
    // From (1,0,1) the target lies at (0,0,4), so forward becomes +Z.
    t->LookAt(Vector3{1, 0, 5});
    ExpectNear(t->forward(), {0, 0, 1});
    // Both the position and the facing turn about the origin: (1,0,1) goes to (1,0,-1), and
    // forward goes from +Z to +X.
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t->position(), {1, 0, -1});
    ExpectNear(t->forward(), {1, 0, 0});
}

}  // namespace

// Transform shortcuts: moves, scales, rotation modes, look-at, jumps, punches, shakes and paths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace engine;
using tweentest::ExpectNear;
using tweentest::TweenTest;

namespace {

// Runs the transform shortcuts on one fresh object per test and reads its pose between frames. A
// frame is an eighth of a second, so a tween of 1 s is halfway after four frames and done after
// eight. The halfway value matters as much as the end, since it shows which way the tween went.
// Tests that look for peaks or for even speed step the loop themselves in finer steps, and those
// with shakes seed Random first.
class TransformTweensTest : public TweenTest {
protected:
    TransformTweensTest() : t(MakeTransform()) {}
    Transform* t;
};

TEST_F(TransformTweensTest, MovesAndScalesReachTheirEnds) {
    Transform* parent = MakeTransform("Parent");
    // The offset keeps world and local positions apart: at local 0 the object is at world x 10, so
    // DOMove to 14 passes 12, while DOLocalMove starts from 0.
    parent->SetPosition({10, 0, 0});
    t->SetParent(parent, false);
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture; the object under
        // test is handed in as an argument.
        TweenHandle (*make)(Transform*);
        Vector3 (*read)(const Transform*);
        Vector3 halfway;
        Vector3 end;
    };
    const Case cases[] = {
        {"DOMove",
         [](Transform* x) {
             return DOMove(x, {14, 2, 0}, 1);
         },
         [](const Transform* x) { return x->position(); },
         {12, 1, 0},
         {14, 2, 0}},
        {"DOMoveY",
         [](Transform* x) { return DOMoveY(x, 4, 1); },
         [](const Transform* x) { return x->position(); },
         {10, 2, 0},
         {10, 4, 0}},
        {"DOLocalMove",
         [](Transform* x) {
             return DOLocalMove(x, {2, 0, 2}, 1);
         },
         [](const Transform* x) { return x->localPosition(); },
         {1, 0, 1},
         {2, 0, 2}},
        {"DOLocalMoveZ",
         [](Transform* x) { return DOLocalMoveZ(x, -2, 1); },
         [](const Transform* x) { return x->localPosition(); },
         {0, 0, -1},
         {0, 0, -2}},
        {"DOScale",
         [](Transform* x) { return DOScale(x, 3, 1); },
         [](const Transform* x) { return x->localScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        {"DOScaleX",
         [](Transform* x) { return DOScaleX(x, 0, 1); },
         [](const Transform* x) { return x->localScale(); },
         {0.5f, 1, 1},
         {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the object back for each case, whatever the last one left. The earlier tween is
        // over by then, so nothing overwrites this.
        t->SetLocalPosition(Vector3::zero());
        t->SetLocalScale(Vector3::one());
        TweenHandle h = c.make(t);
        Frames(4);
        ExpectNear(c.read(t), c.halfway);
        Frames(4);
        ExpectNear(c.read(t), c.end);
        EXPECT_FALSE(h.IsActive());
    }
    // A null target gives an inactive handle and not a crash.
    EXPECT_FALSE(DOMove(nullptr, {1, 1, 1}, 1).IsActive());
}

TEST_F(TransformTweensTest, SnappingWritesWholeNumbers) {
    DOMove(t, {10, 0, 0}, 1, true);
    Frames(3);  // 3.75 unsnapped
    // Rounded to the nearest whole number; cutting off the fraction would give 3.
    EXPECT_FLOAT_EQ(t->position().x, 4);
}

TEST_F(TransformTweensTest, RotationModes) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 end;
        RotateMode mode;
        // A full turn ends where it began, so the end alone cannot tell it from no turn at all.
        // This value can.
        Quaternion halfway;
        Quaternion finish;
    };
    const Case cases[] = {
        // The short way round, through 0 rather than through 180.
        {"Fast",
         {0, 350, 0},
         {0, 10, 0},
         RotateMode::Fast,
         Quaternion::Euler(0, 0, 0),
         Quaternion::Euler(0, 10, 0)},
        // A full spin ends where it began and passes through the far side.
        {"FastBeyond360",
         {0, 0, 0},
         {0, 360, 0},
         RotateMode::FastBeyond360,
         Quaternion::Euler(0, 180, 0),
         Quaternion::identity()},
        // Added about the object's own axes: a yaw of 90 about a rolled object's up.
        {"LocalAxisAdd",
         {0, 0, 90},
         {0, 90, 0},
         RotateMode::LocalAxisAdd,
         Quaternion::Euler(0, 0, 90) * Quaternion::Euler(0, 45, 0),
         Quaternion::Euler(0, 0, 90) * Quaternion::Euler(0, 90, 0)},
        {"WorldAxisAdd",
         {0, 0, 90},
         {0, 90, 0},
         RotateMode::WorldAxisAdd,
         Quaternion::Euler(0, 45, 0) * Quaternion::Euler(0, 0, 90),
         Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two add modes differ in the order of the product: the turn stands on the right for
        // the object's own axes and on the left for the world's. The start is rolled by 90 so that
        // the results differ.
        t->SetRotation(Quaternion::Euler(c.start));
        DORotate(t, c.end, 1, c.mode);
        Frames(4);
        // The angle between the rotations is compared, not their components, because q and -q are
        // the same rotation.
        EXPECT_LT(Quaternion::Angle(t->rotation(), c.halfway), 0.05f);
        Frames(4);
        EXPECT_LT(Quaternion::Angle(t->rotation(), c.finish), 0.05f);
    }
}

TEST_F(TransformTweensTest, LocalRotationSpinsRelativeToTheParent) {
    Transform* parent = MakeTransform("Parent");
    // With the parent turned by 90, a tween that wrote the world rotation in place of the local
    // one would be far off.
    parent->SetRotation(Quaternion::Euler(0, 90, 0));
    t->SetParent(parent, false);
    t->SetLocalEulerAngles({0, 0, -15});
    // A clock hand swinging to +15 about its local z.
    DOLocalRotate(t, {0, 0, 15}, 1);
    // From -15 to 15 the middle is 0; the long way round would be at 180 here.
    Frames(4);
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::identity()), 0.05f);
    Frames(4);
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 0, 15)), 0.05f);

    // This one aims at a world rotation, so the local one must end at the inverse of the parent's
    // turn and not at identity.
    DORotateQuaternion(t, Quaternion::Euler(0, 0, 0), 1);
    Frames(8);
    EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::identity()), 0.05f);
}

TEST_F(TransformTweensTest, LookAtTurnsTowardsAPoint) {
    t->SetPosition({0, 0, 0});
    // The direction is (10, 5, 0). The constraint drops the height, which leaves (1, 0, 0) once
    // normalized.
    DOLookAt(t, {10, 5, 0}, 1, AxisConstraint::Y);
    Frames(8);
    ExpectNear(t->forward(), {1, 0, 0});  // turned about the vertical only
    // Without a constraint the object also pitches, here by 45 degrees, starting from the
    // direction the first tween left.
    DOLookAt(t, {0, 10, 10}, 0.5f);
    Frames(4);
    ExpectNear(t->forward(), Vector3(0, 1, 1).normalized());
}

TEST_F(TransformTweensTest, JumpsHopOverTheLineAndLand) {
    t->SetPosition({0, 1, 0});
    // One hop of 2 to (4, 3, 0): at the middle, 2 above the midpoint of the line.
    TweenHandle h = DOJump(t, {4, 3, 0}, 2, 1, 1);
    Frames(4);
    ExpectNear(t->position(), {2, 4, 0});
    // The hop is a parabola, 4 * height * p * (1 - p). At p = 0.75 with height 2 that is 1.5.
    Frames(2);
    ExpectNear(t->position(), {3, 4, 0});  // 2.5 on the line, 1.5 up the hop
    Frames(2);
    ExpectNear(t->position(), {4, 3, 0});
    EXPECT_FALSE(h.IsActive());

    // Two hops: on the line at the middle, at the top of each hop at a quarter and three quarters.
    t->SetLocalPosition({0, 0, 0});
    // The height is that of each hop, not shared between them: both tops are at 1, and each hop
    // takes half of the time.
    DOLocalJump(t, {8, 0, 0}, 1, 2, 1);
    Frames(2);
    ExpectNear(t->localPosition(), {2, 1, 0});
    Frames(2);
    ExpectNear(t->localPosition(), {4, 0, 0});
    Frames(2);
    ExpectNear(t->localPosition(), {6, 1, 0});
    Frames(2);
    ExpectNear(t->localPosition(), {8, 0, 0});
}

TEST_F(TransformTweensTest, PunchesAndShakesEndWhereTheyStarted) {
    // The seed is fixed because the bounds on the offsets below depend on the random directions.
    Random::InitState(7);
    t->SetLocalPosition({1, 2, 3});
    t->SetLocalScale({1, 1, 1});
    t->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    // The three tweens write position, scale and rotation of the same object at once, so each must
    // leave the other two alone.
    DOShakePosition(t, 1, {2, 2, 0}, 10, 90, false, true);
    DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 1, 4, 1);
    DOShakeRotation(t, 1, 20);
    float maxOffset = 0, maxScale = 0, maxZ = 0;
    // Fine steps are needed to catch the peaks. 1/64 is exact in binary, so 64 of them add up to
    // exactly 1 s.
    for (int i = 0; i < 64; ++i) {
        loop.Step(1.0f / 64);
        const Vector3 off = t->localPosition() - Vector3(1, 2, 3);
        maxOffset = std::max(maxOffset, std::max(std::fabs(off.x), std::fabs(off.y)));
        maxZ = std::max(maxZ, std::fabs(off.z));
        maxScale = std::max(maxScale, t->localScale().x);
    }
    ExpectNear(t->localPosition(), {1, 2, 3});
    ExpectNear(t->localScale(), {1, 1, 1});
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 30, 0)), 0.01f);
    // The lower bound shows that the shake really moves; the upper one is its strength on each
    // axis.
    EXPECT_GT(maxOffset, 0.3f);
    EXPECT_LE(maxOffset, 2.0f);
    EXPECT_FLOAT_EQ(maxZ, 0);  // no strength along z
    EXPECT_GT(maxScale, 1.3f);
    // The scale starts at 1 and the punch is 0.5, so 1.5 is the most it may reach.
    EXPECT_LE(maxScale, 1.5f);
}

TEST_F(TransformTweensTest, ShakesRepeatForTheSameSeed) {
    auto trace = [&] {
        Random::InitState(42);
        t->SetLocalPosition({0, 0, 0});
        DOShakePosition(t, 0.5f, 1);
        std::vector<float> xs;
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            xs.push_back(t->localPosition().x);
        }
        // The shake lasts 0.5 s and only 0.375 s have passed. Left alive, it would write to the
        // same position during the next run.
        Tweens::KillAll();
        return xs;
    };
    const std::vector<float> first = trace();
    EXPECT_EQ(trace(), first);
    // Two runs that did not move at all would also be equal, so the first sample must differ from
    // zero.
    EXPECT_NE(first[0], 0);
}

TEST_F(TransformTweensTest, LinearPathsVisitEveryPointAtConstantSpeed) {
    t->SetPosition({0, 0, 0});
    // Legs of 4, 2 and 2: a quarter of the time covers 2 of the 8 units.
    TweenHandle h = DOPath(t, {{4, 0, 0}, {4, 2, 0}, {2, 2, 0}}, 1);
    // The first leg starts at the object's own position, which is not in the list. If every leg
    // took equal time, x would be 3 here and not 2.
    Frames(2);
    ExpectNear(t->position(), {2, 0, 0});
    Frames(2);
    ExpectNear(t->position(), {4, 0, 0});
    // At 0.75 s, 6 of the 8 units are done, which is exactly the second corner.
    Frames(2);
    ExpectNear(t->position(), {4, 2, 0});
    Frames(1);
    ExpectNear(t->position(), {3, 2, 0});
    Frames(1);
    ExpectNear(t->position(), {2, 2, 0});
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TransformTweensTest, CatmullRomPathsPassThroughEveryPoint) {
    t->SetPosition({0, 0, 0});
    const std::vector<Vector3> points = {{2, 3, 0}, {5, -1, 2}, {8, 0, 0}};
    // The linear ease makes time proportional to distance, which the speed check at the end needs.
    DOPath(t, points, 1, PathType::CatmullRom, PathMode::Full3D, 10).SetEase(Ease::Linear);
    std::vector<float> closest(points.size(), 1e9f);
    std::vector<Vector3> trace;
    // The straight lines between the points add up to about 12.7 units, so a step covers a little
    // over 0.03. A sample can miss a point by part of that, hence the tolerance of 0.05.
    for (int i = 0; i < 400; ++i) {
        loop.Step(1.0f / 400);
        trace.push_back(t->position());
        for (std::size_t k = 0; k < points.size(); ++k)
            closest[k] = std::min(closest[k], Vector3::Distance(t->position(), points[k]));
    }
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_LT(closest[k], 0.05f) << "point " << k;
    ExpectNear(t->position(), points.back());
    // Constant speed: equal time, nearly equal distance.
    float minStep = 1e9f, maxStep = 0;
    // Each sample is compared with the one before it, so the first step, from the origin, is not
    // measured.
    for (std::size_t i = 1; i < trace.size(); ++i) {
        const float d = Vector3::Distance(trace[i - 1], trace[i]);
        minStep = std::min(minStep, d);
        maxStep = std::max(maxStep, d);
    }
    EXPECT_LT(maxStep / minStep, 1.1f);  // a plain curve parameter gives 2.7 here
}

TEST_F(TransformTweensTest, PathsCanLookAhead) {
    t->SetPosition({0, 0, 0});
    DOPath(t, {{4, 0, 0}, {4, 0, 4}}, 1, PathType::Linear, PathMode::Full3D).SetLookAt(0.01f);
    // A quarter of the time is the middle of the first leg and three quarters the middle of the
    // second, so a short look ahead stays on the same leg.
    Frames(2);
    ExpectNear(t->forward(), {1, 0, 0});
    Frames(4);
    ExpectNear(t->forward(), {0, 0, 1});
    Frames(2);
    ExpectNear(t->forward(), {0, 0, 1});  // the end keeps the last direction

    t->SetPosition({0, 0, 0});
    // The path climbs at 45 degrees. In full 3D the object would face (0, 1, 1) normalized; this
    // mode drops the height.
    DOPath(t, {{0, 4, 4}}, 1, PathType::Linear, PathMode::TopDown2D).SetLookAt(0.05f);
    Frames(2);
    ExpectNear(t->forward(), {0, 0, 1});  // flattened: no pitch
}

}  // namespace

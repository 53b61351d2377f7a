/*
 * Pins down how Rect treats its edges and its size. The tests build a rectangle from corner and
 * size, then query it for containment, overlap and edges. Containment and overlap turn on exact
 * boundary values. The last test threads one rectangle through a chain of setters, so each
 * expectation there depends on the calls before it.
 */
#include "engine/math/Rect.h"

#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

using engine::Rect;
using engine::Vector2;

namespace {

TEST(RectContains, IncludesTheMinimumEdgesButNotTheMaximumOnes) {
    const Rect r(10, 20, 30, 40);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},  {{25, 40}, true},     {{39.99f, 59.99f}, true}, {{40, 30}, false},
        {{20, 60}, false}, {{9.99f, 30}, false}, {{20, 19.99f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << ::testing::PrintToString(c.point);

    // Negative size spans x 10 to 40 and y 20 to 60, so the point lies within it but counts as
    // inside only when the flag is passed.
    const Rect inverted(40, 60, -30, -40);
    EXPECT_FALSE(inverted.Contains(Vector2(25, 40)));
    EXPECT_TRUE(inverted.Contains(engine::Vector3(25, 40, 0), true));
}

TEST(RectOverlaps, NeedsSharedInteriorNotJustATouchingEdge) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool overlaps;
    };
    // The third case reaches to 0.01 on both axes, just enough to overlap.
    const Case cases[] = {
        {{5, 5, 10, 10}, true}, {{10, 0, 5, 5}, false},  {{-5, -5, 5.01f, 5.01f}, true},
        {{2, 2, 1, 1}, true},   {{0, 10, 10, 1}, false}, {{20, 20, 1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << "," << c.other.y;
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps) << c.other.x << "," << c.other.y;
    }
    // A rectangle of negative size only overlaps when inverted ones are allowed.
    const Rect inverted(15, 15, -10, -10);
    EXPECT_FALSE(r.Overlaps(inverted));
    EXPECT_TRUE(r.Overlaps(inverted, true));
    EXPECT_TRUE(inverted.Overlaps(r, true));
    EXPECT_EQ(inverted.Ordered(), Rect(5, 5, 10, 10));
}

TEST(RectEdges, MinMaxAndSettersKeepTheOppositeEdge) {
    Rect r = Rect::MinMaxRect(1, 2, 11, 22);
    EXPECT_EQ(r, Rect(1, 2, 10, 20));
    EXPECT_EQ(r.center(), Vector2(6, 12));
    EXPECT_EQ(r.max(), Vector2(11, 22));
    // The right edge stays at 11, so the width shrinks from 10 to 6.
    r.SetXMin(5);
    EXPECT_EQ(r, Rect(5, 2, 6, 20));
    r.SetYMax(12);
    EXPECT_EQ(r, Rect(5, 2, 6, 10));
    r.SetCenter({0, 0});
    EXPECT_EQ(r, Rect(-3, -5, 6, 10));
    EXPECT_EQ(Rect::PointToNormalized(r, {0, 0}), Vector2(0.5f, 0.5f));
    EXPECT_EQ(Rect::NormalizedToPoint(r, {1, 0}), Vector2(3, -5));
}

}  // namespace

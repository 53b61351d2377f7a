// Anchored layout, world corners and conversions between screen and rectangle points.
#include <array>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiTestScene.h"

namespace uitest {
namespace {

using RectTransformTest = UiTest;

struct Layout {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Expected world corners (bottom-left, top-right) in a 400x200 parent at the screen centre,
    // then after the parent grows to 600x300.
    Vector2 min, max, grownMin, grownMax;
};

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsInTheParentRect) {
    const Layout layouts[] = {
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {210, 220},
         {590, 380},
         {110, 170},
         {690, 430}},
        {"point anchor at the top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 50},
         {540, 340},
         {590, 390},
         {640, 390},
         {690, 440}},
        {"stretched along the bottom edge",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 5},
         {0, 30},
         {200, 205},
         {600, 235},
         {100, 155},
         {700, 185}},
        {"centre anchor, corner pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {100, 50},
         {410, 320},
         {510, 370},
         {410, 320},
         {510, 370}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        RectTransform* parent = MakeRect("Parent", canvas->transform(), {0, 0}, {400, 200});
        RectTransform* child = MakeRect("Child", parent);
        child->SetAnchorMin(l.anchorMin);
        child->SetAnchorMax(l.anchorMax);
        child->SetPivot(l.pivot);
        child->SetSizeDelta(l.sizeDelta);
        child->SetAnchoredPosition(l.anchoredPosition);
        std::array<Vector3, 4> c;
        child->GetWorldCorners(c);
        EXPECT_EQ(Vector2(c[0]), l.min);
        EXPECT_EQ(Vector2(c[2]), l.max);
        EXPECT_EQ(Vector2(c[1]), Vector2(l.min.x, l.max.y));  // top-left
        parent->SetSizeDelta({600, 300});
        child->GetWorldCorners(c);
        EXPECT_EQ(Vector2(c[0]), l.grownMin);
        EXPECT_EQ(Vector2(c[2]), l.grownMax);
        EXPECT_EQ(child->anchoredPosition(), l.anchoredPosition);
        EXPECT_EQ(child->sizeDelta(), l.sizeDelta);
        parent->gameObject()->SetActive(false);
    }
}

TEST_F(RectTransformTest, GrandchildrenFollowAStretchedChild) {
    RectTransform* parent = MakeRect("Parent", canvas->transform(), {0, 0}, {400, 200});
    RectTransform* panel = MakeRect("Panel", parent);
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({0, 0});
    RectTransform* corner = MakeRect("Corner", panel, {0, 0}, {10, 10});
    corner->SetAnchorMin({0, 0});
    corner->SetAnchorMax({0, 0});
    parent->SetSizeDelta({100, 100});
    EXPECT_EQ(Vector2(corner->position()), Vector2(350, 250));
    // A rotated parent turns the corners with it.
    parent->SetLocalEulerAngles({0, 0, 90});
    std::array<Vector3, 4> c;
    panel->GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[0]), Vector2(450, 250));
}

TEST_F(RectTransformTest, TransformMovesAndReparentingKeepTheLayoutConsistent) {
    RectTransform* a = MakeRect("A", canvas->transform(), {0, 0}, {400, 200});
    RectTransform* b = MakeRect("B", canvas->transform(), {100, 0}, {200, 100});
    RectTransform* child = MakeRect("Child", a);
    child->SetAnchorMin({1, 1});
    child->SetAnchorMax({1, 1});
    // Moving the Transform directly changes the anchored position accordingly.
    child->SetLocalPosition({50, 60, 0});
    EXPECT_EQ(child->anchoredPosition(), Vector2(-150, -40));
    // Reparenting without keeping the world pose keeps the anchored layout in the new parent.
    child->SetParent(b, false);
    child->ForceUpdateRectTransforms();
    EXPECT_EQ(Vector2(child->localPosition()), Vector2(100 - 150, 50 - 40));
    // Keeping the world pose recomputes the anchored position instead.
    const Vector3 world = child->position();
    child->SetParent(a, true);
    EXPECT_EQ(child->position(), world);
    EXPECT_EQ(Vector2(child->localPosition()), Vector2(50, 10));
    EXPECT_EQ(child->anchoredPosition(), Vector2(50 - 200, 10 - 100));
}

// The frame's layout visits only branches with a change in them: an element reparented deep in
// one canvas, then one in another canvas after the first branch was laid out, both land where
// their anchors put them. Read through the plain Transform, which does not lay out on its own,
// as the renderer reads it.
TEST_F(RectTransformTest, FrameLayoutPlacesChangedElementsDeepInAnyBranch) {
    Canvas* other = MakeCanvas("Other", 1);
    struct Branch {
        RectTransform* deep;   // 300x100 at the bottom of a nested panel
        RectTransform* spare;  // 100x100, another parent
    };
    auto makeBranch = [&](Transform* root) {
        RectTransform* outer = MakeRect("Outer", root, {0, 0}, {600, 400});
        RectTransform* middle = MakeRect("Middle", outer, {0, 0}, {400, 200});
        return Branch{MakeRect("Deep", middle, {0, -50}, {300, 100}),
                      MakeRect("Spare", root, {0, 0}, {100, 100})};
    };
    const Branch first = makeBranch(canvas->transform());
    const Branch second = makeBranch(other->transform());
    Canvas::UpdateCanvasesIfChanged();
    for (const Branch& b : {first, second}) {
        RectTransform* moving = MakeRect("Moving", b.spare, {0, 0}, {10, 10});
        moving->SetAnchorMin({1, 1});
        moving->SetAnchorMax({1, 1});
        moving->SetAnchoredPosition({-5, -5});
        Canvas::UpdateCanvasesIfChanged();
        // Kept local values: the top-right anchor of the new, wider parent decides the place.
        moving->SetParent(b.deep, false);
        Canvas::UpdateCanvasesIfChanged();
        const Transform* plain = moving;
        EXPECT_EQ(Vector2(plain->localPosition()), Vector2(150 - 5, 50 - 5));
        EXPECT_EQ(Vector2(plain->position()), Vector2(400 + 145, 300 - 50 + 45));
    }
}

TEST_F(RectTransformTest, SizingHelpersKeepAnchorsOrPinToAnEdge) {
    RectTransform* parent = MakeRect("Parent", canvas->transform(), {0, 0}, {400, 200});
    RectTransform* child = MakeRect("Child", parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(child->sizeDelta().x, -300);
    EXPECT_EQ(child->rect().width, 100);
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 50);
    std::array<Vector3, 4> c;
    child->GetWorldCorners(c);
    EXPECT_EQ(c[0].x, 210);
    EXPECT_EQ(c[2].x, 260);
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 20);
    child->GetWorldCorners(c);
    EXPECT_EQ(c[2].y, 395);
    EXPECT_EQ(c[0].y, 375);
    // Offsets are the corners' distances from their anchors.
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    child->GetWorldCorners(c);
    EXPECT_EQ(Vector2(c[0]), Vector2(210, 220));
    EXPECT_EQ(Vector2(c[2]), Vector2(570, 360));
    EXPECT_EQ(child->offsetMin(), Vector2(10, 20));
}

TEST_F(RectTransformTest, ScreenPointsMapToLocalPointsUnderAScaledCanvas) {
    Screen::SetCurrentResolution({1600, 1200, 60});
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({800, 600});
    RectTransform* box = MakeRect("Box", canvas->transform(), {100, 50}, {100, 100});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(canvas->rectTransform()->rect().size(), Vector2(800, 600));
    // Canvas centre (800, 600) on screen, two pixels per canvas unit.
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {1020, 710}, nullptr, local));
    EXPECT_EQ(local, Vector2(10, 5));
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {1099, 700}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {1101, 700}));
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, box->position()), Vector2(1000, 700));
    // Through a camera.
    auto* cam = GameObject::Create("Camera")->AddComponent<TestCamera>();
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(cam, {1, 2, 5}), Vector2(900, 800));
}

TEST(CanvasScalerTest, ScaleFollowsTheMatchMode) {
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float expected;
    };
    // A 1600x600 screen against an 800x600 reference: twice as wide, as high.
    const Case cases[] = {
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 2},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1},
        {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1.41421356f},
        {CanvasScaler::ScreenMatchMode::Expand, 0, 1},
        {CanvasScaler::ScreenMatchMode::Shrink, 0, 2},
    };
    Loop loop;
    auto* scaler = GameObject::Create("Canvas")->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({800, 600});
    for (const Case& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor({1600, 600}), c.expected, 1e-5f);
    }
    EXPECT_EQ(scaler->ComputeScaleFactor({0, 0}), 1.0f);  // no screen yet: unscaled, never 0
}

}  // namespace
}  // namespace uitest

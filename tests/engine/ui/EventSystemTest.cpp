// Pointer routing: which graphic is hit, which handler gets each event, and in what order.
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestScene.h"

namespace uitest {
namespace {

using EventSystemTest = UiTest;

// Two overlapping targets, "Under" first and "Over" as its later sibling; each case changes the
// scene and names who takes a press at the overlap.
TEST_F(EventSystemTest, PressGoesToTheTopMostRaycastTarget) {
    // setUp receives the fixture as well as both targets, so a case can add canvases and groups or
    // move a target to another parent. expected is the journal line that the press must leave.
    struct Case {
        const char* name;
        std::function<void(UiTest&, Recorder* under, Recorder* over)> setUp;
        const char* expected;
    };
    const Case cases[] = {
        {"later sibling draws on top", [](UiTest&, Recorder*, Recorder*) {}, "Over:Down"},
        {"sibling order changed",
         [](UiTest&, Recorder* under, Recorder*) { under->transform()->SetAsLastSibling(); }, "Under:Down"},
        {"top is not a raycast target",
         [](UiTest&, Recorder*, Recorder* over) { over->GetComponent<Image>()->SetRaycastTarget(false); },
         "Under:Down"},
        {"top graphic disabled",
         [](UiTest&, Recorder*, Recorder* over) { over->GetComponent<Image>()->SetEnabled(false); },
         "Under:Down"},
        {"top object inactive",
         [](UiTest&, Recorder*, Recorder* over) { over->gameObject()->SetActive(false); }, "Under:Down"},
        {"top in a group that does not block raycasts",
         [](UiTest&, Recorder*, Recorder* over) {
             over->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         "Under:Down"},
        {"a non-interactable group still blocks",
         [](UiTest&, Recorder*, Recorder* over) {
             over->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
         },
         "Over:Down"},
        {"child group ignoring a non-blocking parent group",
         [](UiTest& t, Recorder*, Recorder* over) {
             // The group is centred on the canvas and the local values are kept, so Over stays
             // where it was. Only the ignore flag below shields it from the parent's setting;
             // without it the press would fall through to Under.
             Transform* parent = t.MakeRect("Group", t.canvas->transform(), {0, 0}, {400, 400});
             parent->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             over->transform()->SetParent(parent, false);
             over->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         "Over:Down"},
        {"top clipped by a mask",
         [](UiTest& t, Recorder*, Recorder* over) {
             // The mask covers x from 150 to 250. Over becomes its child and is shifted by -200,
             // back to the canvas centre, so it still lies under the press point but wholly
             // outside the mask.
             Transform* mask = t.MakeRect("Mask", t.canvas->transform(), {200, 0}, {100, 100});
             mask->gameObject()->AddComponent<Mask>();
             over->transform()->SetParent(mask, false);
             over->GetComponent<RectTransform>()->SetAnchoredPosition({-200, 0});
         },
         "Under:Down"},
        {"top on a canvas of lower sorting order",
         [](UiTest& t, Recorder* under, Recorder* over) {
             // The main canvas is raised to 5 so that it outranks the new one at 1, although Over
             // was the later sibling before it moved.
             t.canvas->SetSortingOrder(5);
             Canvas* low = t.MakeCanvas("Low", 1);
             over->transform()->SetParent(low->transform(), false);
             (void)under;
         },
         "Under:Down"},
        {"under moved to a canvas of higher sorting order",
         [](UiTest& t, Recorder* under, Recorder*) {
             Canvas* high = t.MakeCanvas("High", 3);
             under->transform()->SetParent(high->transform(), false);
         },
         "Under:Down"},
        {"nested canvas overriding the sorting",
         [](UiTest& t, Recorder* under, Recorder*) {
             RectTransform* nested = t.MakeRect("Nested", t.canvas->transform(), {0, 0}, {800, 600});
             // As first sibling, the nested canvas would be drawn below Over by hierarchy order.
             // That leaves the overriding sorting order as the only reason for Under to win.
             nested->transform()->SetAsFirstSibling();
             auto* c = nested->gameObject()->AddComponent<Canvas>();
             c->SetOverrideSorting(true);
             c->SetSortingOrder(10);
             under->transform()->SetParent(nested, false);
         },
         "Under:Down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh scene: the event system, canvas and targets are built
        // again after the reset, and the journal is emptied so that a press from an earlier case
        // cannot satisfy this one.
        loop.Reset();
        journal.clear();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
        auto* under = MakeTarget("Under", canvas->transform(), {0, 0});
        auto* over = MakeTarget("Over", canvas->transform(), {20, 0});
        // Runs after both targets exist and before the press, so the routing sees the changed
        // scene. The point pressed below, (30, 10), lies inside both targets in their starting
        // places.
        c.setUp(*this, under, over);
        InputFeed::PointerDown(0, At(30, 10));
        loop.Step();
        ASSERT_FALSE(journal.empty());
        // Enter events come first for a touch; the press is what decides.
        std::string down;
        for (const auto& line : journal)
            if (line.ends_with(":Down")) down = line;
        EXPECT_EQ(down, c.expected);
        // Lifts the finger so that no press is left held when the next case begins.
        InputFeed::PointerUp(0, At(30, 10));
        loop.Step();
    }
}

TEST_F(EventSystemTest, ChildIsHitBeforeItsParentAndEventsBubbleToTheNearestHandler) {
    auto* panel = MakeTarget("Panel", canvas->transform(), {0, 0}, {300, 300});
    // A plain image without handlers: its press goes to the parent that has them.
    RectTransform* icon = MakeRect("Icon", panel->transform(), {0, 0}, {50, 50});
    icon->gameObject()->AddComponent<Image>();
    Click(At(0, 0));
    // The icon lies under the finger but records nothing, so its press, release and click all show
    // up on the panel. The exit comes last because a lifted touch no longer hovers over anything.
    EXPECT_EQ(Journal(), "Panel:Enter Panel:Down Panel:Up Panel:Click Panel:Exit");
    const auto* data = EventSystem::current()->GetPointerData(0);
    EXPECT_EQ(data, nullptr);  // a lifted finger is forgotten
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedObjectDoesNotClick) {
    auto* a = MakeTarget("A", canvas->transform(), {-200, 0});
    MakeTarget("B", canvas->transform(), {200, 0});
    // All three events are handled in order within a single step. The release is sent to A, which
    // took the press, although the pointer is over B by then, and that mismatch is why no click
    // follows.
    InputFeed::PointerDown(kMouseLeft, At(-200, 0));
    InputFeed::PointerMove(kMouseLeft, At(200, 0));
    InputFeed::PointerUp(kMouseLeft, At(200, 0));
    loop.Step();
    EXPECT_EQ(Journal(), "A:Enter A:Down A:Exit B:Enter A:Up");
    // Back over the pressed object before the release: a click after all.
    journal.clear();
    // A mouse keeps hovering after its button is released, so the pointer is still over B and has
    // to leave it first. The stop at (0, 0) then lies outside both targets and produces the extra
    // exit and enter of A.
    InputFeed::PointerDown(kMouseLeft, At(-200, 0));
    InputFeed::PointerMove(kMouseLeft, At(0, 0));
    InputFeed::PointerMove(kMouseLeft, At(-190, 0));
    InputFeed::PointerUp(kMouseLeft, At(-190, 0));
    loop.Step();
    EXPECT_EQ(Journal(), "B:Exit A:Enter A:Down A:Exit A:Enter A:Up A:Click");
    (void)a;
}

TEST_F(EventSystemTest, ButtonHeldWhileItStopsBeingInteractableDoesNotClick) {
    struct Case {
        const char* name;
        std::function<void(Button*)> disable;
    };
    const Case cases[] = {
        {"own switch", [](Button* b) { b->SetInteractable(false); }},
        {"canvas group",
         [](Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = MakeRect(std::string("Button ") + c.name, canvas->transform());
        rt->gameObject()->AddComponent<Image>();
        auto* button = rt->gameObject()->AddComponent<Button>();
        int clicks = 0;
        button->onClick += [&] { ++clicks; };
        InputFeed::PointerDown(0, At(0, 0));
        loop.Step();
        EXPECT_TRUE(button->IsPressed());
        // Disabling takes effect without a frame: the button drops its pressed state at once, so
        // the release that arrives later finds nothing to click.
        c.disable(button);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
        InputFeed::PointerUp(0, At(0, 0));
        loop.Step();
        EXPECT_EQ(clicks, 0);
        // Both cases put their button in the same place, so the finished one is taken out of the
        // scene before the next press.
        rt->gameObject()->SetActive(false);
    }
}

TEST_F(EventSystemTest, ButtonClicksOncePerTapAndOnlyForTheLeftButton) {
    RectTransform* rt = MakeRect("Button", canvas->transform());
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Click(At(0, 0));
    EXPECT_EQ(clicks, 1);
    // A full press and release of the right button over the same spot must leave the count at 1.
    InputFeed::PointerDown(kMouseRight, At(0, 0));
    InputFeed::PointerUp(kMouseRight, At(0, 0));
    loop.Step();
    EXPECT_EQ(clicks, 1);
    // The colour tint follows the press.
    InputFeed::PointerDown(kMouseLeft, At(0, 0));
    loop.Step();
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
}

TEST_F(EventSystemTest, DragStartsAfterTheThresholdAndEndsAtTheRelease) {
    MakeTarget<DragRecorder>("Handle", canvas->transform(), {0, 0}, {200, 200});
    InputFeed::PointerDown(0, At(0, 0));
    loop.Step();
    InputFeed::PointerMove(0, At(3, 0));  // 3 px: below the 5 px threshold
    InputFeed::PointerMove(0, At(3, 3));  // 4.2 px
    loop.Step();
    EXPECT_EQ(Journal(), "Handle:Enter Handle:Down Handle:InitDrag");
    // The distance is measured from the press point, not from the last move: (4, 3) is exactly 5
    // px away, so reaching the threshold is enough to start the drag.
    InputFeed::PointerMove(0, At(4, 3));  // 5 px
    InputFeed::PointerMove(0, At(30, 3));
    InputFeed::PointerUp(0, At(30, 3));
    loop.Step();
    // The move that starts the drag also sends the first Drag, and the move to 30 sends the
    // second. The release is still over the handle that was pressed, so it clicks even after a
    // drag, and the click comes before EndDrag.
    EXPECT_EQ(Journal(),
              "Handle:Enter Handle:Down Handle:InitDrag Handle:BeginDrag Handle:Drag Handle:Drag Handle:Up "
              "Handle:Click Handle:EndDrag Handle:Exit");
}

TEST_F(EventSystemTest, DragOfAParentCancelsThePressOfTheChildButton) {
    MakeTarget<DragRecorder>("List", canvas->transform(), {0, 0}, {400, 400});
    Transform* list = GameObject::Find("List")->transform();
    MakeTarget("Item", list, {0, 0}, {100, 100});
    // Item takes the press, but it has no drag handler, so the drag goes up to List. When List
    // begins dragging, Item gets its Up early and loses the click. The release at y = 40 is still
    // inside Item, which reaches to 50, so leaving it is not the reason.
    InputFeed::PointerDown(0, At(0, 0));
    InputFeed::PointerMove(0, At(0, 20));
    InputFeed::PointerMove(0, At(0, 40));
    InputFeed::PointerUp(0, At(0, 40));
    loop.Step();
    EXPECT_EQ(Journal(),
              "Item:Enter List:Enter Item:Down List:InitDrag List:BeginDrag Item:Up List:Drag List:Drag "
              "List:EndDrag Item:Exit List:Exit");
}

TEST_F(EventSystemTest, HoverEntersAndExitsUpToTheCommonParent) {
    auto* panel = MakeTarget("Panel", canvas->transform(), {0, 0}, {400, 200});
    MakeTarget("Left", panel->transform(), {-100, 0});
    MakeTarget("Right", panel->transform(), {100, 0});
    InputFeed::PointerMove(kMouseLeft, At(-100, 0));
    loop.Step();
    EXPECT_EQ(Journal(), "Left:Enter Panel:Enter");
    journal.clear();
    // Panel holds both targets, so moving from one to the other neither exits nor enters it again.
    InputFeed::PointerMove(kMouseLeft, At(100, 0));
    loop.Step();
    EXPECT_EQ(Journal(), "Left:Exit Right:Enter");
    journal.clear();
    // Panel ends at x = 200, so 380 is over empty canvas and both levels are left, child first.
    InputFeed::PointerMove(kMouseLeft, At(380, 0));
    loop.Step();
    EXPECT_EQ(Journal(), "Right:Exit Panel:Exit");
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
    // A panel appearing under the still mouse is entered without a mouse event.
    journal.clear();
    MakeTarget("Popup", canvas->transform(), {380, 0});
    loop.Step();
    EXPECT_EQ(Journal(), "Popup:Enter");
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, FocusLossReleasesHeldPointersWithoutClicking) {
    MakeTarget<DragRecorder>("Stick", canvas->transform(), {0, 0}, {300, 300});
    InputFeed::PointerDown(0, At(0, 0));
    InputFeed::PointerMove(0, At(50, 0));
    loop.Step();
    // Drops the events of the press and the drag, so that only what the focus loss causes is
    // compared.
    journal.clear();
    // The finger at x = 50 is still over Stick, which reaches to 150, so an ordinary release here
    // could have clicked. Losing focus ends the press and the drag without one.
    loop.SetApplicationFocus(false);
    loop.Step();
    EXPECT_EQ(Journal(), "Stick:Up Stick:EndDrag Stick:Exit");
}

TEST_F(EventSystemTest, CameraCanvasIsHitThroughItsCamera) {
    auto* cam = GameObject::Create("Camera")->AddComponent<TestCamera>();
    cam->pixelsPerUnit = 50;
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(RenderMode::ScreenSpaceCamera);
    world->SetWorldCamera(cam);
    world->SetPlaneDistance(20);
    auto* target = MakeTarget("Far", world->transform(), {100, 0}, {100, 100});
    // The canvas has to be placed in front of the camera before the corners are read, as no frame
    // has run since it was set up.
    Canvas::ForceUpdateCanvases();
    // The canvas plane fills the view: canvas units are still screen pixels.
    std::array<Vector3, 4> corners;
    target->GetComponent<RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].z, cam->position.z + 20, 1e-4f);
    // Corners 0 and 2 are diagonal opposites, so their midpoint is the target's centre. It lies
    // 100 right of the screen centre (400, 300), at (500, 300).
    const Vector3 centre = cam->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
    EXPECT_NEAR(centre.x, 500, 1e-3f);
    EXPECT_NEAR(centre.y, 300, 1e-3f);
    Click(At(120, 20));
    EXPECT_EQ(Journal(), "Far:Enter Far:Down Far:Up Far:Click Far:Exit");
    // An overlay canvas covers a camera canvas whatever the sorting orders.
    journal.clear();
    // 100 puts the camera canvas far ahead by number, so the overlay can only win by its render
    // mode. Both targets lie under the same click.
    world->SetSortingOrder(100);
    MakeTarget("Overlay", canvas->transform(), {100, 0});
    Click(At(120, 20));
    EXPECT_EQ(Journal(), "Overlay:Enter Overlay:Down Overlay:Up Overlay:Click Overlay:Exit");
}

}  // namespace
}  // namespace uitest

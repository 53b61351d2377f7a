/*
 * Turns the frame's pointer events into calls on UI handlers. Process passes each event to
 * ProcessPointerEvent, which updates the pointer's record, raycasts, sends exits and enters, then
 * moves a drag, presses or releases. RaycastAll collects graphics tree by tree, tests them against
 * the pointer and sorts the hits, front one first. The records in `pointers` carry press, drag and
 * hover state from one event to the next, so a press has to be ended by Release; ReleaseAll does
 * this when the system is disabled.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/RegisterUiTypes.h"

namespace engine {
namespace {

std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}

// One graphic that may be hit, with what orders it among all others.
struct Candidate {
    Graphic* graphic;
    Canvas* sortCanvas;
    ICameraProjector* camera;
    bool overlay;
    int canvasIndex;  // order of visit of the sorting canvas (later is drawn later)
    int depth;
};

Canvas* EnabledCanvasOn(const GameObject* go) {
    for (const auto& c : go->components()) {
        auto* canvas = ObjectCast<Canvas>(c.get());
        if (canvas && canvas->isActiveAndEnabled()) return canvas;
    }
    return nullptr;
}

// Walks the tree of one root canvas, parents before children, and numbers the graphics as it goes,
// so a higher depth means drawn later. canvasCounter is seeded from the previous walk and read
// back by RaycastAll, which keeps the indices distinct across roots.
struct Walk {
    std::vector<Candidate>& out;
    ICameraProjector* camera;
    bool overlay;
    int canvasCounter = 0;

    void Visit(Transform* t, Canvas* sortCanvas, int canvasIndex, int& depth) {
        GameObject* go = t->gameObject();
        // Children of an inactive object are inactive in the hierarchy too, so the whole branch is
        // dropped.
        if (!go->activeInHierarchy()) return;
        int ownDepth = 0;
        int* counter = &depth;
        // The comparison with sortCanvas keeps the canvas the walk started from from being taken
        // for a nested one.
        if (Canvas* c = EnabledCanvasOn(go); c && c != sortCanvas && c->overrideSorting()) {
            // A nested canvas with its own sorting is drawn as a separate layer.
            sortCanvas = c;
            canvasIndex = canvasCounter++;
            // The layer counts from 0 by itself and uses up no depths of the canvas around it.
            counter = &ownDepth;
        }
        for (const auto& comp : go->components()) {
            auto* g = ObjectCast<Graphic>(comp.get());
            if (!g || !g->isActiveAndEnabled() || g->canvasRenderer().cull()) continue;
            // The number is taken before the raycastTarget test, so graphics that ignore pointers
            // still count and depths follow the drawing order. Disabled and culled graphics take
            // none.
            const int d = (*counter)++;
            if (g->raycastTarget()) out.push_back({g, sortCanvas, camera, overlay, canvasIndex, d});
        }
        for (Transform* child : t->Children()) Visit(child, sortCanvas, canvasIndex, *counter);
    }
};

bool Above(const RaycastResult& a, bool aOverlay, int aCanvas, const RaycastResult& b, bool bOverlay,
           int bCanvas) {
    // An overlay comes first whatever the sorting orders: one with order 0 beats a camera canvas
    // with order 10.
    if (aOverlay != bOverlay) return aOverlay;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (aCanvas != bCanvas) {
        if (!aOverlay && a.distance != b.distance) return a.distance < b.distance;
        return aCanvas > bCanvas;
    }
    return a.depth > b.depth;
}

PointerEventData::InputButton ButtonOf(int pointerId) {
    if (pointerId == kMouseRight) return PointerEventData::InputButton::Right;
    if (pointerId == kMouseMiddle) return PointerEventData::InputButton::Middle;
    // Touches land here as well, which is why a tap works like a left click.
    return PointerEventData::InputButton::Left;
}

// The forward direction the camera looks along (z of the screen space).
Vector3 CameraForward(const ICameraProjector* cam) {
    if (!cam) return Vector3::forward();
    const Vector3 a = cam->ScreenToWorldPoint({0, 0, 1});
    const Vector3 b = cam->ScreenToWorldPoint({0, 0, 2});
    return (b - a).normalized();
}

// Gives the object itself when both are the same, and the ancestor when one lies above the other.
// The result is null if either is missing or they are in separate trees; HandleEnterExit then
// leaves and enters whole chains.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t1 = a->transform(); t1; t1 = t1->parent())
        for (Transform* t2 = b->transform(); t2; t2 = t2->parent())
            if (t1 == t2) return t1->gameObject();
    return nullptr;
}

}  // namespace

EventSystem::~EventSystem() {
    std::erase(Systems(), this);
}

// The system enabled last is current; when it is disabled, the one enabled before it takes over
// again.
EventSystem* EventSystem::current() {
    return Systems().empty() ? nullptr : Systems().back();
}

void EventSystem::SetPixelDragThreshold(int value) {
    // With 0, a drag starts at the first movement.
    dragThreshold = value < 0 ? 0 : value;
}

void EventSystem::OnEnable() {
    InstallUiHooks();
    // Removing it first keeps the system from being listed twice and moves it to the back, where
    // current() looks.
    std::erase(Systems(), this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    // Runs while the system is still listed, so handlers told of the release can still find it.
    ReleaseAll();
    std::erase(Systems(), this);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    // Selecting the same object again sends no events.
    if (selected.get() == object) return;
    BaseEventData data;
    if (GameObject* old = selected.get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // Set between the two calls: OnDeselect still finds the old object selected, OnSelect already
    // the new one.
    selected = object;
    if (object) ExecuteEvents::Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<Candidate> candidates;
    int canvasCounter = 0;
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        // Nested canvases are reached through the walk of their root; starting from them too would
        // list their graphics twice.
        if (!canvas->isRootCanvas() || !canvas->rectTransform()) continue;
        ICameraProjector* cam = canvas->eventCamera();
        // A ScreenSpaceCamera canvas without a camera counts as an overlay; a world-space canvas
        // without one does not.
        const bool overlay = cam == nullptr && canvas->renderMode() != RenderMode::WorldSpace;
        Walk walk{candidates, cam, overlay, canvasCounter};
        const int index = walk.canvasCounter++;
        int depth = 0;
        walk.Visit(canvas->transform(), canvas, index, depth);
        canvasCounter = walk.canvasCounter;
    }

    struct Hit {
        RaycastResult result;
        bool overlay;
        int canvasIndex;
    };
    std::vector<Hit> hits;
    const Vector2 sp = eventData.position;
    for (const Candidate& c : candidates) {
        RectTransform* rt = c.graphic->rectTransform();
        if (!rt) continue;
        // A graphic turned away from the view is not hit (its back is not drawn).
        if (Vector3::Dot(CameraForward(c.camera), rt->forward()) <= 0) continue;
        Vector3 world;
        if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, sp, c.camera, world)) continue;
        float distance = 0;
        if (c.camera) {
            distance = c.camera->WorldToScreenPoint(world).z;
            // The point lies behind the camera.
            if (distance < 0) continue;
        }
        // The graphic's own test comes last, once the pointer is known to meet its rectangle in
        // front of the view.
        if (!c.graphic->Raycast(sp, c.camera)) continue;
        Hit h;
        h.result.gameObject = c.graphic->gameObject();
        h.result.canvas = c.sortCanvas;
        h.result.eventCamera = c.camera;
        h.result.distance = distance;
        h.result.sortingOrder = c.sortCanvas->sortingOrder();
        h.result.depth = c.depth;
        h.result.worldPosition = world;
        h.result.screenPosition = sp;
        h.overlay = c.overlay;
        h.canvasIndex = c.canvasIndex;
        hits.push_back(std::move(h));
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return Above(a.result, a.overlay, a.canvasIndex, b.result, b.overlay, b.canvasIndex);
    });
    results.reserve(hits.size());
    for (auto& h : hits) {
        // The index is the rank after sorting, 0 for the front hit.
        h.result.index = static_cast<int>(results.size());
        results.push_back(std::move(h.result));
    }
}

// For the mouse, ask with the left button's id: hovering is recorded only there. The answer dates
// from the last processed event or pass, not from a new raycast.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.pointerEnter() != nullptr;
}

// The pointer is good only while the record exists; a finger's record is erased when it lifts, and
// ReleaseAll clears them all.
const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::DataFor(int pointerId) {
    auto [it, inserted] = pointers.try_emplace(pointerId);
    // The id and button are set once, when the record is made; later calls keep its state.
    if (inserted) {
        it->second.pointerId = pointerId;
        it->second.button = ButtonOf(pointerId);
    }
    return it->second;
}

// Keeps just the front hit. With nothing under the pointer the result is cleared, so a stale
// object cannot receive the next press.
void EventSystem::UpdateRaycast(PointerEventData& data) {
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    if (results.empty())
        data.pointerCurrentRaycast.Clear();
    else
        data.pointerCurrentRaycast = results.front();
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter();
    // A null newEnter goes on even when old is null too, so that objects left in `hovered` are
    // still cleared.
    if (newEnter && old == newEnter) return;
    auto exit = [&](GameObject* go) {
        ExecuteEvents::Execute<IPointerExitHandler>(go,
                                                    [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return !h || h.get() == go; });
    };
    // Exits from the old object up to the first ancestor shared with the new one, innermost first.
    GameObject* common = FindCommonRoot(old, newEnter);
    // Moving from A to B under the same Panel exits A and enters B; Panel gets neither, as the
    // shared ancestor ends both loops.
    if (old) {
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (common && common->transform() == t) break;
            exit(t->gameObject());
        }
    }
    if (!newEnter || !old) {
        // Objects still hovered (moved elsewhere in the tree, or the old one is gone) leave too.
        const std::vector<Ref<GameObject>> rest = data.hovered;
        for (const auto& h : rest)
            if (GameObject* go = h.get()) exit(go);
        data.hovered.clear();
    }
    // Changed between the exits and the enters: exit handlers still read the old object, enter
    // handlers the new one.
    data.SetPointerEnter(newEnter);
    if (!newEnter) return;
    for (Transform* t = newEnter->transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == common) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(go);
    }
}

void EventSystem::Press(PointerEventData& data) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero();
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.Reset();

    GameObject* hit = data.pointerCurrentRaycast.gameObject.get();
    // Pressing outside the selected object deselects it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit) != selected.get()) SetSelectedGameObject(nullptr);

    // Sent after the deselection above, so an object that selects itself in OnPointerDown stays
    // selected.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not presses is still recorded as pressed, because Release
    // clicks only the recorded object.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

    const float now = Time::unscaledTime();
    // lastPress must be read before SetPointerPress below records this press. Each press restarts
    // the interval, so three presses on one object, each within clickInterval of the one before,
    // count 1, 2, 3.
    if (pressed && pressed == data.lastPress() && now - data.clickTime < clickInterval)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;

    data.SetPointerPress(pressed);
    data.SetRawPointerPress(hit);
    // Only chosen here; dragging begins in MoveAndDrag once the pointer has moved far enough.
    data.SetPointerDrag(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
    if (GameObject* drag = data.pointerDrag())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// Sends up, then a click or a drop, then the end of the drag. A cancelled release leaves out click
// and drop, but the pressed and dragged objects still hear that it is over.
void EventSystem::Release(PointerEventData& data, bool canceled) {
    if (GameObject* pressed = data.pointerPress())
        ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                  [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    GameObject* hit = data.pointerCurrentRaycast.gameObject.get();
    // The click needs the handler under the pointer now to be the pressed object. Pressing a
    // button and letting go over its label still clicks, since the search climbs from the label;
    // letting go elsewhere does not.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    GameObject* pressed = data.pointerPress();
    if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (!canceled && data.pointerDrag() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.SetPointerPress(nullptr);
    data.SetRawPointerPress(nullptr);

    if (GameObject* drag = data.pointerDrag(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Cleared only now, so OnDrop and OnEndDrag still find the drag marked as running.
    data.dragging = false;
    data.SetPointerDrag(nullptr);
}

void EventSystem::MoveAndDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag();
    if (!data.IsPointerMoving() || !drag) return;
    if (!data.dragging) {
        // The distance is measured from where the press began, not from the last event, so slow
        // movement adds up. With a threshold of 10, a shift of (6, 8) gives 36 + 64 = 100 and
        // starts the drag.
        const float threshold = static_cast<float>(dragThreshold);
        if (!data.useDragThreshold ||
            (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                      [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    // The event that starts a drag goes on to send the first OnDrag as well.
    if (!data.dragging) return;
    // When one object took both press and drag, its press is kept and the release may still click
    // it.
    if (data.pointerPress() != data.pointerDrag()) {
        // The drag takes over from the press: its object is released without a click.
        if (GameObject* pressed = data.pointerPress())
            ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.SetRawPointerPress(nullptr);
    }
    // Read again, because the handlers called above may have changed it.
    if (GameObject* d = data.pointerDrag())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessPointerEvent(const PointerEvent& event) {
    const int id = event.pointerId;
    if (IsMousePointer(id)) {
        // All mouse buttons share the mouse position; hovering goes through the left button's
        // record, drags through each held button's record.
        PointerEventData& left = DataFor(kMouseLeft);
        // `left` is still in use while this may add a record, so `pointers` must keep references
        // valid on insertion.
        PointerEventData& data = DataFor(id);
        // Has to be worked out before the loop below overwrites the old position.
        const bool moved = left.position != event.position;
        for (int m : {kMouseLeft, kMouseRight, kMouseMiddle}) {
            auto it = pointers.find(m);
            if (it == pointers.end()) continue;
            it->second.delta = event.position - it->second.position;
            it->second.position = event.position;
        }
        UpdateRaycast(left);
        // Hover is brought up to date before any button is handled, so a handler gets its enter
        // before its press.
        HandleEnterExit(left, left.pointerCurrentRaycast.gameObject.get());
        for (int m : {kMouseLeft, kMouseRight, kMouseMiddle}) {
            auto it = pointers.find(m);
            if (it == pointers.end()) continue;
            // One raycast serves all three buttons, as they share a position.
            if (m != kMouseLeft) it->second.pointerCurrentRaycast = left.pointerCurrentRaycast;
            if (moved) MoveAndDrag(it->second);
        }
        switch (event.type) {
            case PointerEventType::Move:
                break;
            case PointerEventType::Down:
                Press(data);
                break;
            case PointerEventType::Up:
            case PointerEventType::Cancel:
                // Mouse records stay after the release, since hovering goes on; a finger's record
                // is erased.
                Release(data, event.type == PointerEventType::Cancel);
                break;
        }
        return;
    }

    if (event.type == PointerEventType::Down) {
        if (auto old = pointers.find(id); old != pointers.end()) {
            // The release of an earlier contact never came through: end it first.
            Release(old->second, true);
            HandleEnterExit(old->second, nullptr);
            pointers.erase(old);
        }
        PointerEventData& data = DataFor(id);
        data.position = event.position;
        data.delta = Vector2::zero();
        UpdateRaycast(data);
        HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
        Press(data);
        return;
    }
    auto it = pointers.find(id);
    // A contact without a record, for instance after ReleaseAll, is ignored until its next Down.
    if (it == pointers.end()) return;
    PointerEventData& data = it->second;
    data.delta = event.position - data.position;
    data.position = event.position;
    // A finger lifted at a new position is first treated as moved, so the release sees what is
    // under it there. Lifted in place, it uses the last raycast.
    if (data.delta != Vector2::zero() || event.type == PointerEventType::Move) {
        UpdateRaycast(data);
        HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
        MoveAndDrag(data);
    }
    if (event.type == PointerEventType::Move) return;
    // A finger lifted: release, then it leaves whatever it was over.
    Release(data, event.type == PointerEventType::Cancel);
    HandleEnterExit(data, nullptr);
    pointers.erase(id);
}

void EventSystem::Process() {
    // Held for the whole pass: the last loop needs the events again to tell which pointers had
    // one.
    const std::vector<PointerEvent> events = InputFeed::FramePointerEvents();
    for (const PointerEvent& e : events) {
        // Checked before each event, since a handler may have disabled this system and so cleared
        // its records.
        if (!isActiveAndEnabled()) return;
        ProcessPointerEvent(e);
    }
    // The wheel scrolls whatever handles it at or above the object under the mouse.
    const Vector2 scroll = Input::mouseScrollDelta();
    if (scroll != Vector2::zero()) {
        PointerEventData& mouse = DataFor(kMouseLeft);
        mouse.position = Vector2(Input::mousePosition());
        UpdateRaycast(mouse);
        mouse.scrollDelta = scroll;
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(mouse.pointerCurrentRaycast.gameObject.get(),
                                                        [&](IScrollHandler& h) { h.OnScroll(mouse); });
        // Reset so that later events on this record do not carry an old scroll.
        mouse.scrollDelta = Vector2::zero();
    }
    // UI that moved under a still pointer: what it is over changes without an event.
    std::vector<int> ids;
    // The ids are copied and looked up again one by one, because enter and exit handlers may
    // change `pointers` during the loop.
    for (const auto& [id, data] : pointers) ids.push_back(id);
    for (int id : ids) {
        // The left button's record does the hovering for the whole mouse.
        if (id == kMouseRight || id == kMouseMiddle) continue;
        auto it = pointers.find(id);
        if (it == pointers.end()) continue;
        bool seen = false;
        for (const PointerEvent& e : events)
            if (e.pointerId == id || (IsMousePointer(id) && IsMousePointer(e.pointerId))) seen = true;
        if (seen) continue;
        PointerEventData& data = it->second;
        data.delta = Vector2::zero();
        UpdateRaycast(data);
        HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
    }
}

// Ends every press and drag as cancelled, so no click or drop results, then sends the exits.
// Looking up each id again allows for handlers that remove records.
void EventSystem::ReleaseAll() {
    std::vector<int> ids;
    for (const auto& [id, data] : pointers) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers.find(id);
        if (it == pointers.end()) continue;
        Release(it->second, true);
        HandleEnterExit(it->second, nullptr);
    }
    pointers.clear();
}

void EventSystem::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("pixelDragThreshold", dragThreshold);
    r.Field("multiClickTime", clickInterval);
}

}  // namespace engine

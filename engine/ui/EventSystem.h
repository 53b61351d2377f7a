// Routes the frame's pointer events to the UI: hit-tests the raycast-target graphics of all
// canvases in draw order and delivers enter, exit, down, up, click and drag events to handlers.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// The scene needs one enabled EventSystem for the UI to receive pointers (the latest enabled one
// is current()). Every frame at the loop's Input phase, after the input layer has applied its
// events, it replays them in arrival order (engine/input's InputFeed::FramePointerEvents), so a
// press and release within one frame still click.
//
// Hit order: overlay canvases above camera and world canvases; then higher sortingOrder; then
// nearer to the camera; within a canvas, later in the draw order (children over parents, later
// siblings over earlier ones). Only enabled, raycast-target graphics with a canvas, not culled,
// and accepted by every raycast filter above them (canvas groups with blocksRaycasts off, masks)
// are hit.
//
// Drags: the object handling drags under the press receives begin-drag once the pointer has
// moved pixelDragThreshold pixels from the press (at once if the potential-drag handler cleared
// useDragThreshold), then drag on each move, and end-drag at the release. When a drag starts on
// another object than the one pressed, the pressed object receives its pointer-up then and no
// click. A Cancel (focus lost) releases like an up, without click or drop.
class EventSystem : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(EventSystem, Behaviour)

    EventSystem() = default;
    ~EventSystem() override;

    static EventSystem* current();

    int pixelDragThreshold() const { return dragThreshold; }
    void SetPixelDragThreshold(int value);  // [px], >= 0; 5 by default
    // Successive clicks on one object within this many real seconds count up clickCount.
    float multiClickTime() const { return clickInterval; }
    void SetMultiClickTime(float seconds) { clickInterval = seconds < 0 ? 0 : seconds; }

    GameObject* currentSelectedGameObject() const { return selected.get(); }
    // Sends deselect to the previous and select to the new object (nothing when unchanged).
    void SetSelectedGameObject(GameObject* object);

    // Every hit at the pointer's position, top-most first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (a finger id, or the mouse when kMouseLeft) is over a UI graphic.
    bool IsPointerOverGameObject(int pointerId = kMouseLeft) const;

    // Replays one event (the frame hook does this for the input layer's events; tests may call
    // it directly).
    void ProcessPointerEvent(const PointerEvent& event);
    // Replays this frame's events from the input layer.
    void Process();

    // The record of a pointer the system knows now, or nullptr.
    const PointerEventData* GetPointerData(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    PointerEventData& DataFor(int pointerId);
    void UpdateRaycast(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void Press(PointerEventData& data);
    void Release(PointerEventData& data, bool canceled);
    void MoveAndDrag(PointerEventData& data);
    void ReleaseAll();

    int dragThreshold = 5;
    float clickInterval = 0.3f;
    Ref<GameObject> selected;
    std::map<int, PointerEventData> pointers;
};

}  // namespace engine

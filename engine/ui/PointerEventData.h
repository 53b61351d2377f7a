// What a UI handler learns about a pointer: where it is and was pressed, what it hit, what it
// pressed and drags, and through which camera.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/ICameraProjector.h"

namespace engine {

class Canvas;

// One hit of a pointer raycast: the graphic's object and where it sits in the draw order.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Canvas> canvas;                 // the canvas that drew the graphic
    Ref<ICameraProjector> eventCamera;  // none for overlay canvases
    float distance = 0;                 // from the camera to the hit [m]; 0 for overlays
    int sortingOrder = 0;
    int depth = 0;  // draw index within its canvas; higher is on top
    int index = 0;  // position in the sorted result list
    Vector3 worldPosition;
    Vector2 screenPosition;

    bool isValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
};

// Data shared by every UI event.
class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // A handler marks the event as consumed (read by handlers further along, if any).
    void Use() { usedFlag = true; }
    bool used() const { return usedFlag; }
    void Reset() { usedFlag = false; }

private:
    bool usedFlag = false;
};

// One record per pointer (finger or mouse button), kept by the EventSystem while the pointer is
// known and handed to every handler of that pointer. Object fields are weak: a destroyed object
// reads as none.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    int pointerId = -1;  // finger id (>= 0) or the mouse button's id (< 0)
    InputButton button = InputButton::Left;
    Vector2 position;       // [px] now
    Vector2 delta;          // [px] since the previous event of this pointer
    Vector2 pressPosition;  // [px] where it went down
    Vector2 scrollDelta;
    float clickTime = 0;            // real time of the latest click [s]
    int clickCount = 0;             // successive clicks on the same object
    bool eligibleForClick = false;  // a release now would click pointerPress
    bool dragging = false;
    // Drags start only after moving pixelDragThreshold from pressPosition; a potential-drag
    // handler may turn this off to drag at once.
    bool useDragThreshold = true;

    RaycastResult pointerCurrentRaycast;  // the top-most hit now
    RaycastResult pointerPressRaycast;    // the top-most hit when it went down

    // The object the pointer is over (the hit itself) and, in `hovered`, every object from it up
    // to the root that received an enter.
    GameObject* pointerEnter() const { return enterObject.get(); }
    // The object that took the press (handled down or click) and the object actually hit then.
    GameObject* pointerPress() const { return pressObject.get(); }
    GameObject* rawPointerPress() const { return rawPressObject.get(); }
    GameObject* lastPress() const { return lastPressObject.get(); }
    // The object receiving the drag events.
    GameObject* pointerDrag() const { return dragObject.get(); }

    void SetPointerEnter(GameObject* object) { enterObject = object; }
    void SetPointerPress(GameObject* object);  // the previous one becomes lastPress
    void SetRawPointerPress(GameObject* object) { rawPressObject = object; }
    void SetPointerDrag(GameObject* object) { dragObject = object; }

    // Cameras of the canvas hit at the press and of the canvas under the pointer now (none for
    // overlays): pass these to RectTransformUtility.
    ICameraProjector* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
    ICameraProjector* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }

    std::vector<Ref<GameObject>> hovered;

private:
    Ref<GameObject> enterObject;
    Ref<GameObject> pressObject;
    Ref<GameObject> rawPressObject;
    Ref<GameObject> lastPressObject;
    Ref<GameObject> dragObject;
};

}  // namespace engine

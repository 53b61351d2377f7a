// The stick area of the game screen: places its joystick under the finger that lands on it,
// feeds it the drag, and raises the stick direction (keyboard axes first) once per frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Camera;
class Canvas;
class EventSystem;
class Joystick;
class RectTransform;
}  // namespace engine

class ControlPositionJoyStick : public engine::Behaviour,
                                public engine::IPointerDownHandler,
                                public engine::IInitializePotentialDragHandler,
                                public engine::IDragHandler,
                                public engine::IPointerUpHandler {
public:
    // The stick direction, every frame (also (0, 0)): x right, y forward, length at most 1.
    static inline engine::Event<engine::Vector2> OnChangeMoveInput;
    // A finger went down on the area.
    static inline engine::Event<> OnStartTouch;

    ControlPositionJoyStick() = default;
    ~ControlPositionJoyStick() override;

    engine::Ref<engine::Joystick> _mJoyStick;           // authored: the joystick this area places and feeds
    bool disableWhenNotUse = false;                     // authored: hide the joystick while no finger is down
    engine::Ref<engine::RectTransform> JoyStickParent;  // the area's own rectangle
    engine::Ref<engine::RectTransform> JoyStickRect;    // the joystick's rectangle

    // Switches the area to another joystick: the previous one loses the callbacks, the new one is
    // set up and shown unless disableWhenNotUse. None leaves the area without a stick.
    void SetMainJoyStick(engine::Joystick* joystick);
    // The screen point in `parent`'s local space, through the canvas's camera (none for a
    // screen-overlay canvas). The parent's pivot when the point cannot be placed.
    engine::Vector2 GetAnchorPos(engine::RectTransform* parent, engine::Vector3 screenPos) const;

    void Awake() override;
    void Update() override;
    // Releases the stick and raises one (0, 0), the last stick event until the area is back.
    void OnDisable() override;
    void OnDestroy() override;
    // Leaving or returning to the app releases the stick, so the character never keeps walking.
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void Reflect(engine::Reflector& r) override;

protected:
    // Hooks for areas with more to do; all empty here. The callbacks follow the joystick's own
    // events.
    virtual void Init() {}
    virtual void OnPointerUpCallback(engine::PointerEventData& eventData) {}
    virtual void OnPointerDownCallback(engine::PointerEventData& eventData) {}
    virtual void OnDragCallback(engine::PointerEventData& eventData) {}

    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::Canvas> _mCanvas;
    engine::Ref<engine::RectTransform> _mCanvasRect;
    engine::Ref<engine::Camera> _mCamera;

private:
    void Release();
    void Unsubscribe();
    void ShowJoystick(bool show);

    // The joystick holding our callbacks, kept apart from _mJoyStick so that a field changed by
    // hand is still unsubscribed from the right object.
    engine::Ref<engine::Joystick> subscribed;
    engine::ListenerId upListener = 0;
    engine::ListenerId dragListener = 0;
    engine::ListenerId downListener = 0;
};

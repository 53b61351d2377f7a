/*
 * Turns touches on a screen area into one stick direction per frame. SetMainJoyStick binds a
 * joystick. From then on the area's pointer handlers place it under the finger and forward the
 * events to it, while Update reads its direction back and raises it through the static event.
 * Disabling the area, a focus change and a pause all end the touch through the same pointer-up
 * path.
 */
#include "game/input/ControlPositionJoyStick.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/joystick/Joystick.h"

ControlPositionJoyStick::~ControlPositionJoyStick() = default;

void ControlPositionJoyStick::Awake() {
    // Found before the joystick is bound, because OnPointerDown converts the finger's position
    // into this rectangle's space.
    JoyStickParent = GetComponent<engine::RectTransform>();
    SetMainJoyStick(_mJoyStick.get());
}

void ControlPositionJoyStick::SetMainJoyStick(engine::Joystick* joystick) {
    // Must run before the fields change, while the listener ids still belong to the old joystick.
    // It also means that binding the same joystick twice leaves one set of callbacks, not two.
    Unsubscribe();
    _mJoyStick = joystick;
    JoyStickRect = joystick ? joystick->GetComponent<engine::RectTransform>() : nullptr;
    _mCamera = engine::Camera::main();
    eventSystem = engine::EventSystem::current();
    if (!eventSystem) eventSystem = engine::Object::FindObjectOfType<engine::EventSystem>();
    _mCanvas = GetComponentInParent<engine::Canvas>(true);
    _mCanvasRect = _mCanvas ? _mCanvas->rectTransform() : nullptr;
    if (!joystick) return;

    subscribed = joystick;
    upListener = joystick->onPointerUp += [this](engine::PointerEventData& e) { OnPointerUpCallback(e); };
    dragListener = joystick->onDrag += [this](engine::PointerEventData& e) { OnDragCallback(e); };
    downListener = joystick->onPointerDown +=
        [this](engine::PointerEventData& e) { OnPointerDownCallback(e); };
    // The hook runs with the references and subscriptions in place but before the joystick's own
    // SetUp.
    Init();
    joystick->SetUp();
    ShowJoystick(!disableWhenNotUse);
}

void ControlPositionJoyStick::Unsubscribe() {
    if (engine::Joystick* old = subscribed.get()) {
        old->onPointerUp -= upListener;
        old->onDrag -= dragListener;
        old->onPointerDown -= downListener;
    }
    subscribed = nullptr;
    upListener = dragListener = downListener = 0;
}

engine::Vector2 ControlPositionJoyStick::GetAnchorPos(engine::RectTransform* parent,
                                                      engine::Vector3 screenPos) const {
    if (!parent) return engine::Vector2::zero();
    const engine::ICameraProjector* cam = nullptr;
    // An overlay canvas is converted with a null camera. Other canvases use their event camera, or
    // the main camera found at binding time if they have none.
    if (const engine::Canvas* canvas = _mCanvas.get();
        canvas && canvas->rootCanvas()->renderMode() != engine::RenderMode::ScreenSpaceOverlay) {
        cam = canvas->eventCamera();
        if (!cam) cam = _mCamera.get();
    }
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, engine::Vector2(screenPos),
                                                                          cam, local))
        return engine::Vector2::zero();
    return local;
}

void ControlPositionJoyStick::Update() {
    engine::Vector2 k{engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
    // Scales axis input to length 1, so a diagonal (1, 1) becomes about (0.71, 0.71) and is no
    // faster than a straight push. A weak (0.3, 0) also becomes (1, 0). The length check avoids
    // dividing by zero.
    k = k.magnitude() > 0.00001f ? k / k.magnitude() : engine::Vector2::zero();
    // By now the squared length is about 1 or exactly 0, so this only asks whether the axes are
    // idle. The joystick's direction is passed on unscaled and keeps a partial push.
    if (k.sqrMagnitude() < 0.1f) {
        const engine::Joystick* joystick = _mJoyStick.get();
        k = joystick ? joystick->Direction() : engine::Vector2::zero();
    }
    if (OnChangeMoveInput.HasListeners()) OnChangeMoveInput.Invoke(k);
}

void ControlPositionJoyStick::OnPointerDown(engine::PointerEventData& eventData) {
    OnStartTouch.Invoke();
    engine::Joystick* joystick = _mJoyStick.get();
    if (!joystick) return;
    if (engine::RectTransform* rect = JoyStickRect.get())
        rect->SetAnchoredPosition(GetAnchorPos(JoyStickParent.get(), engine::Vector3(eventData.position)));
    joystick->OnPointerDown(eventData);
    ShowJoystick(true);
}

void ControlPositionJoyStick::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void ControlPositionJoyStick::OnDrag(engine::PointerEventData& eventData) {
    if (engine::Joystick* joystick = _mJoyStick.get()) joystick->OnDrag(eventData);
}

void ControlPositionJoyStick::OnPointerUp(engine::PointerEventData& eventData) {
    if (engine::Joystick* joystick = _mJoyStick.get()) joystick->OnPointerUp(eventData);
    ShowJoystick(!disableWhenNotUse);
}

void ControlPositionJoyStick::Release() {
    // No real pointer is involved: a default event is enough to run the normal release.
    engine::PointerEventData empty;
    OnPointerUp(empty);
}

void ControlPositionJoyStick::OnDisable() {
    Release();
    // No more frames raise the stick while the area is off, and listeners keep the last
    // direction: tell them it is centred.
    if (OnChangeMoveInput.HasListeners()) OnChangeMoveInput.Invoke(engine::Vector2::zero());
}

void ControlPositionJoyStick::OnDestroy() {
    // The callbacks capture this object, so they must not stay on a joystick that outlives it.
    Unsubscribe();
}

void ControlPositionJoyStick::OnApplicationFocus(bool focused) {
    Release();
}

void ControlPositionJoyStick::OnApplicationPause(bool paused) {
    Release();
}

void ControlPositionJoyStick::ShowJoystick(bool show) {
    engine::Joystick* joystick = _mJoyStick.get();
    // A joystick on the area itself (or above it) stays: hiding it would take the area along.
    if (!joystick || transform()->IsChildOf(joystick->transform())) return;
    joystick->gameObject()->SetActive(show);
}

void ControlPositionJoyStick::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("_mJoyStick", _mJoyStick);
    r.Field("disableWhenNotUse", disableWhenNotUse);
}

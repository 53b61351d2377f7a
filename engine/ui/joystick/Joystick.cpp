/*
 * Turns pointer positions into a stick vector and moves the handle to match. A press or drag goes
 * through UpdateInput, which measures the pointer against the background on the screen, drops an
 * axis not in use, lets HandleInput apply the dead zone and length limit, and places the handle;
 * the matching event follows. Release zeroes input and handle. Snapping happens only when an axis
 * is read, so the stored input and the handle stay unsnapped.
 */
#include "engine/ui/joystick/Joystick.h"

#include <array>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
constexpr Vector2 kCentre{0.5f, 0.5f};
}

Joystick::~Joystick() = default;

float Joystick::Horizontal() const {
    return snapX ? SnapFloat(input.x, engine::AxisOptions::Horizontal) : input.x;
}

float Joystick::Vertical() const {
    return snapY ? SnapFloat(input.y, engine::AxisOptions::Vertical) : input.y;
}

void Joystick::SetHandleRange(float value) {
    handleRange = std::fabs(value);
}

void Joystick::SetDeadZone(float value) {
    // With the cap at 1, a pull beyond the ring's edge still gets past the dead zone.
    deadZone = Mathf::Min(std::fabs(value), 1.0f);
}

void Joystick::SetBackground(RectTransform* value) {
    background = value;
}

void Joystick::SetHandle(RectTransform* value) {
    handle = value;
}

void Joystick::SetUp() {
    // Reflect fills these two fields directly, so passing them through their setters applies the
    // sign and range rules to loaded values.
    SetHandleRange(handleRange);
    SetDeadZone(deadZone);
    baseRect = GetComponent<RectTransform>();
    canvas = GetComponentInParent<Canvas>(true);
    if (!canvas) Debug::LogError("[Joystick] " + name() + ": the joystick is not placed inside a canvas");
    if (RectTransform* bg = background.get()) bg->SetPivot(kCentre);
    if (RectTransform* h = handle.get()) {
        // Centred anchors and pivot make anchored position (0, 0) the middle of the background,
        // which UpdateInput and OnPointerUp rely on.
        h->SetAnchorMin(kCentre);
        h->SetAnchorMax(kCentre);
        h->SetPivot(kCentre);
        h->SetAnchoredPosition(Vector2::zero());
    }
    input = Vector2::zero();
    setUp = true;
}

void Joystick::Start() {
    if (!setUp) SetUp();
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    UpdateInput(eventData);
    onPointerDown.Invoke(eventData);
}

void Joystick::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Joystick::OnDrag(PointerEventData& eventData) {
    UpdateInput(eventData);
    onDrag.Invoke(eventData);
}

void Joystick::OnPointerUp(PointerEventData& eventData) {
    input = Vector2::zero();
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vector2::zero());
    onPointerUp.Invoke(eventData);
}

const ICameraProjector* Joystick::EventCamera() const {
    const Canvas* c = canvas.get();
    return c ? c->eventCamera() : nullptr;
}

void Joystick::UpdateInput(const PointerEventData& eventData) {
    // A pointer event may arrive before Start has run.
    if (!setUp) SetUp();
    RectTransform* bg = background.get();
    if (!bg) {
        input = Vector2::zero();
        return;
    }
    const ICameraProjector* cam = EventCamera();
    // The ring's centre and half size on the screen, from its corners, so canvas scaling, nested
    // scales and camera canvases all count.
    std::array<Vector3, 4> corners;
    bg->GetWorldCorners(corners);
    const Vector2 lowerLeft = RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
    const Vector2 upperRight = RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
    const Vector2 centre = (lowerLeft + upperRight) * 0.5f;
    const Vector2 radiusPx{std::fabs(upperRight.x - lowerLeft.x) * 0.5f,
                           std::fabs(upperRight.y - lowerLeft.y) * 0.5f};
    // For a ring 200 px wide and high centred at (300, 200), a pointer at (350, 200) is offset by
    // (50, 0), which gives the input (0.5, 0).
    const Vector2 offset = eventData.position - centre;
    // A ring of no size on an axis gives no input on it rather than an infinite one.
    input = Vector2(radiusPx.x > 0 ? offset.x / radiusPx.x : 0, radiusPx.y > 0 ? offset.y / radiusPx.y : 0);
    // Must come before the length is taken, or movement on the dropped axis would count towards
    // the dead zone and shorten the other axis when normalised.
    FormatInput();

    // The handle is placed in canvas units, so this radius comes from the rect and not from the
    // pixels above. With radius (100, 100), input (0.5, 0) and handleRange 1, the handle lands at
    // (50, 0).
    const Vector2 radius = bg->rect().size() * 0.5f;
    HandleInput(input.magnitude(), input.normalized(), radius, cam);
    if (RectTransform* h = handle.get()) h->SetAnchoredPosition(Vector2::Scale(input, radius) * handleRange);
}

void Joystick::FormatInput() {
    if (axisOptions == engine::AxisOptions::Horizontal) input.y = 0;
    if (axisOptions == engine::AxisOptions::Vertical) input.x = 0;
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2 radius, const ICameraProjector* cam) {
    // With a dead zone of 0.2, (0.1, 0) becomes zero, (0.5, 0) passes without rescaling, and (3,
    // 4), of length 5, becomes (0.6, 0.8).
    if (magnitude > deadZone) {
        if (magnitude > 1) input = normalised;
    } else {
        input = Vector2::zero();
    }
}

float Joystick::SnapFloat(float value, engine::AxisOptions snapAxis) const {
    if (value == 0) return 0;
    const float sign = value > 0 ? 1.0f : -1.0f;
    if (axisOptions != engine::AxisOptions::Both) return sign;
    // Angle of the whole input from straight up, 0..180 degrees.
    const float angle = Vector2::Angle(input, Vector2::up());
    // An input of (0.9, 0.2) lies about 77 degrees from up, so the horizontal axis snaps to 1 and
    // the vertical one to 0.
    if (snapAxis == engine::AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : sign;
    if (snapAxis == engine::AxisOptions::Vertical) return (angle > 67.5f && angle < 112.5f) ? 0.0f : sign;
    return value;
}

Vector2 Joystick::ScreenPointToAnchoredPosition(Vector2 screenPosition) const {
    RectTransform* bg = background.get();
    if (!bg) return Vector2::zero();
    auto* parent = ObjectCast<RectTransform>(bg->parent());
    if (!parent) return Vector2::zero();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screenPosition, EventCamera(),
                                                                  local))
        return bg->anchoredPosition();
    // localPosition = anchor reference + anchoredPosition, the reference being the point between
    // the anchor corners chosen by the pivot (see RectTransform.h).
    const Rect pr = parent->rect();
    // With anchors (0, 0) and (1, 1) and pivot (0.5, 0.5), this gives (0.5, 0.5); in a parent rect
    // from (-200, -100) with size (400, 200) the reference is then (0, 0).
    const Vector2 anchor = bg->anchorMin() + Vector2::Scale(bg->anchorMax() - bg->anchorMin(), bg->pivot());
    const Vector2 reference = pr.min() + Vector2::Scale(anchor, pr.size());
    return local - reference;
}

void Joystick::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("handleRange", handleRange);
    r.Field("deadZone", deadZone);
    r.Field("axisOptions", axisOptions);
    r.Field("snapX", snapX);
    r.Field("snapY", snapY);
    r.Field("background", background);
    r.Field("handle", handle);
}

void RegisterJoystickTypes() {
    TypeRegistry::Register<Joystick>("Joystick");
}

}  // namespace engine

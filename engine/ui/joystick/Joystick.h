// The on-screen joystick control: a background with a handle that a finger drags, read as a
// 2-vector in -1..1 per axis, with a dead zone, a handle range, axis options and snapping.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Canvas;
class ICameraProjector;
class RectTransform;

// Which axes the stick reports; the other one reads 0.
enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

// Layout: the component sits on its own rectangle; `background` (usually a child) is the stick's
// ring and `handle` (a child of the background) the knob. The set-up centres both pivots and the
// handle's anchors.
//
// Input while a finger drags: the finger's offset from the background's centre, per axis in units
// of the background's half size (its radius on that axis), with the options' other axis zeroed;
// (0, 0) when the length is at most DeadZone, scaled to length 1 when above 1. The handle sits at
// input x radius x HandleRange from the centre. Releasing the finger returns the input to (0, 0).
//
// Snapping (SnapX / SnapY) turns an axis into -1, 0 or 1. With both axes reported, the direction
// falls in one of eight 45-degree sectors: an axis reads 0 when the direction is within 22.5
// degrees of the other axis, so diagonals give (+-1, +-1). With a single axis any non-zero value
// becomes its sign.
class Joystick : public Behaviour,
                 public IPointerDownHandler,
                 public IInitializePotentialDragHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
public:
    Joystick() = default;
    ~Joystick() override;

    // Raised after the control has handled the matching pointer event (input already updated).
    Event<PointerEventData&> onPointerDown;
    Event<PointerEventData&> onDrag;
    Event<PointerEventData&> onPointerUp;

    // The current input, snapped per axis when that axis's snap switch is on.
    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    // The unsnapped input.
    Vector2 RawInput() const { return input; }

    float HandleRange() const { return handleRange; }
    void SetHandleRange(float value);  // handle travel in background radii; stored as |value|
    float DeadZone() const { return deadZone; }
    void SetDeadZone(float value);  // input length below which the stick reads 0; |value|, at most 1
    engine::AxisOptions AxisOptions() const { return axisOptions; }
    void SetAxisOptions(engine::AxisOptions value) { axisOptions = value; }
    bool SnapX() const { return snapX; }
    void SetSnapX(bool value) { snapX = value; }
    bool SnapY() const { return snapY; }
    void SetSnapY(bool value) { snapY = value; }

    RectTransform* Background() const { return background.get(); }
    void SetBackground(RectTransform* value);
    RectTransform* Handle() const { return handle.get(); }
    void SetHandle(RectTransform* value);

    // Finds the canvas and lays out background and handle. Safe to run again (a joystick that is
    // switched in at run time is set up by whoever switches it); the engine's Start runs it once
    // if nobody did before.
    virtual void SetUp();
    bool IsSetUp() const { return setUp; }

    void OnPointerDown(PointerEventData& eventData) override;
    // The stick follows the finger from the first pixel, without the UI's drag threshold.
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Start() override;
    void Reflect(Reflector& r) override;

protected:
    // Recomputes the input from the pointer's position (the drag handling without its callback).
    void UpdateInput(const PointerEventData& eventData);
    // Turns the raw input into the stick's input. magnitude and normalised describe the raw input
    // (after the axis options); radius is the background's half size in canvas units.
    virtual void HandleInput(float magnitude, Vector2 normalised, Vector2 radius,
                             const ICameraProjector* cam);
    // The value of one axis snapped by the rule in the class comment.
    float SnapFloat(float value, engine::AxisOptions snapAxis) const;
    // The anchored position at which the background's pivot sits on the screen point (for
    // controls that move the background under the finger). (0, 0) without a background.
    Vector2 ScreenPointToAnchoredPosition(Vector2 screenPosition) const;
    // The camera the canvas is seen through; none for overlays.
    const ICameraProjector* EventCamera() const;

    float handleRange = 1;  // handle travel [background radii], >= 0
    float deadZone = 0;     // [input length], 0..1
    engine::AxisOptions axisOptions = engine::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    Vector2 input;
    Ref<RectTransform> baseRect;
    Ref<Canvas> canvas;

private:
    void FormatInput();
    bool setUp = false;
};

// Registers Joystick by class name. Safe to call more than once.
void RegisterJoystickTypes();

}  // namespace engine

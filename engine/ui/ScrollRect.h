// A viewport the user drags (or wheels) to move a larger content rectangle, with bounds,
// elastic overshoot and inertia.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Positions: normalizedPosition (0, 0) shows the content's bottom-left corner, (1, 1) its
// top-right one; along an axis where the content is not larger than the viewport the value is
// 0 (1 if the content sticks out below or left of the view). Motion after a drag runs on real
// time. The content is expected to be a child of the viewport without rotation.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ENGINE_OBJECT_TYPE(ScrollRect, Behaviour)

    enum class MovementType {
        Unrestricted,  // content may leave the viewport
        Elastic,       // may be dragged past the bounds and springs back
        Clamped        // stays within the bounds
    };

    ScrollRect() = default;
    ~ScrollRect() override;

    RectTransform* content() const { return contentRef.get(); }
    void SetContent(RectTransform* value) { contentRef = value; }
    // The visible area; its own rectangle when not set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* value) { viewportRef = value; }
    bool horizontal() const { return horizontalValue; }
    void SetHorizontal(bool value) { horizontalValue = value; }
    bool vertical() const { return verticalValue; }
    void SetVertical(bool value) { verticalValue = value; }
    MovementType movementType() const { return movement; }
    void SetMovementType(MovementType value) { movement = value; }
    float elasticity() const { return elasticityValue; }  // [s] to spring back, > 0
    void SetElasticity(float value) { elasticityValue = value; }
    bool inertia() const { return inertiaValue; }
    void SetInertia(bool value) { inertiaValue = value; }
    // Fraction of the velocity kept after one second of coasting, 0..1.
    float decelerationRate() const { return deceleration; }
    void SetDecelerationRate(float value) { deceleration = value; }
    float scrollSensitivity() const { return sensitivity; }  // canvas units per wheel step
    void SetScrollSensitivity(float value) { sensitivity = value; }

    // [canvas units / s] of the content, while coasting after a drag.
    Vector2 velocity() const { return velocityValue; }
    void SetVelocity(Vector2 value) { velocityValue = value; }
    void StopMovement() { velocityValue = Vector2::zero(); }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);

    // Raised with normalizedPosition whenever the content moved.
    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void LateUpdate() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    // The content's rectangle and the view's, both in the viewport's local space.
    bool Bounds(Rect& contentBounds, Rect& viewBounds) const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedAxis(int axis, float value);
    float NormalizedAxis(int axis) const;
    void NotifyIfMoved();

    Ref<RectTransform> contentRef;
    Ref<RectTransform> viewportRef;
    bool horizontalValue = true;
    bool verticalValue = true;
    MovementType movement = MovementType::Elastic;
    float elasticityValue = 0.1f;
    bool inertiaValue = true;
    float deceleration = 0.135f;
    float sensitivity = 1;

    Vector2 velocityValue;
    bool dragging = false;
    Vector2 pointerStartLocal;
    Vector2 contentStartPosition;
    Vector2 prevContentPosition;
    bool hasPrevPosition = false;
};

}  // namespace engine

// A decorative knob that follows the finger inside a panel and springs back when released.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class RectTransform;
}

class JoystickArea : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
public:
    engine::Ref<engine::RectTransform> draggableObject;  // authored: the knob
    engine::Ref<engine::RectTransform> panel;            // authored: the area it moves in
    engine::Vector2 originalPosition;                    // the knob's anchored position at start
    engine::Vector2 pressPosition;                       // [px] where the finger went down

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void Reflect(engine::Reflector& r) override;

private:
    void Move(const engine::PointerEventData& eventData);
};

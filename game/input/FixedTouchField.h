// The camera-drag area of the game screen: raises each drag's movement in screen pixels; a game
// controller's right stick looks around through the same event, as a drag of steady speed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

class FixedTouchField : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IInitializePotentialDragHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
public:
    // The pointer's movement since the previous event [px]; (0, 0) when a finger lands.
    static inline engine::Event<engine::Vector2> OnChangeMoveInput;

    engine::Vector2 lastTouchPosition;  // [px]
    float stickLookSpeed = 900;         // drag speed at full right-stick deflection [px/s of real time], >= 0

    void Update() override;
    void Reflect(engine::Reflector& r) override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    // The look turns from the first pixel, without the UI's drag threshold.
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override {}
};

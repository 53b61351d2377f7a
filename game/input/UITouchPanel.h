// An early look-drag panel kept in the code base but read by nothing: the unit direction of the
// tracked pointer's latest movement.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

class UITouchPanel : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
public:
    // The unit direction of the latest drag movement; (0, 0) after release and in frames in which
    // the tracked pointer did not move.
    engine::Vector2 TouchDirection;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    // Pointer events arrive before the frame's updates, so a frame without a move of the tracked
    // pointer is known here.
    void LateUpdate() override;

private:
    int pointerId = 0;
    bool tracking = false;
    bool movedThisFrame = false;
};

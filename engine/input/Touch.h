// One finger on the screen as the input layer reports it for the current frame.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class TouchPhase {
    Began,       // the finger went down this frame
    Moved,       // it moved this frame
    Stationary,  // it is down and did not move this frame
    Ended,       // it was lifted this frame (reported for this one frame)
    Canceled     // the system took it away (focus lost); reported for this one frame
};

struct Touch {
    int fingerId = 0;       // stable while the finger is down, >= 0
    Vector2 position;       // [px], origin bottom-left of the screen
    Vector2 rawPosition;    // where the finger went down [px]
    Vector2 deltaPosition;  // movement since the previous frame [px]
    float deltaTime = 0;    // [s] since the last change of position
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine

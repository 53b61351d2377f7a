// An early input reader kept in the code base but read by nothing: the last move (the keyboard
// axes) and whether jump was pressed, per frame.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

class GetInput : public engine::Behaviour {
public:
    engine::Vector2 move;  // the latest move value, each axis -1..1
    bool jump = false;     // jump was performed in this frame

    void Update() override;
};

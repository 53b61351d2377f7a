// The fly toggle between the character and the input screen: the character's look (PlayerGraphic,
// game/player) raises it when a vehicle goes on or off, and the input screen shows the flying or
// the walking buttons.
#pragma once

#include "engine/core/Event.h"

struct FlyToggle {
    // Raised with the vehicle's Fly flag when one is put on, with false when it is taken off.
    static inline engine::Event<bool> OnToggleFly;
};

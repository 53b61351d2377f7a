// Turns an authored Direction into its unit vector (left-handed, Y up, Z forward).
#pragma once

#include "engine/math/Vector3.h"
#include "game/interactable/Direction.h"

class DirectionExtensions {
public:
    // Up (0, 1, 0), Down (0, -1, 0), Left (-1, 0, 0), Right (1, 0, 0), Forward (0, 0, 1),
    // Back (0, 0, -1); a number outside 0..5 (damaged content) gives the zero vector.
    static engine::Vector3 ToVector3(Direction direction);
};

// Vector helpers of the character motor.
#pragma once

#include "engine/math/Vector3.h"

class VectorMath {
public:
    // The part of `vector` along `direction`. The direction is normalised first unless its
    // squared length is exactly 1; one of length 0.00001 or less gives the zero vector.
    static engine::Vector3 ExtractDotVector(const engine::Vector3& vector, engine::Vector3 direction);
};

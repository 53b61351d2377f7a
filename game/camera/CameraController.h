// An older smooth follow: moves the object toward a target plus an offset with critically damped
// smoothing, once per physics step. The current scene flow uses the rig instead.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

class CameraController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;  // authored; nothing moves without one
    float smoothTime = 0.3f;                // [s] to reach the target, roughly; > 0
    engine::Vector3 offSet;                 // from the target's position [m]
    engine::Vector3 velociy;                // the smoothing state [m/s]

    void FixedUpdate() override;
    void Reflect(engine::Reflector& r) override;
};

// Spins an object about its chosen local axes, one turn per timeDo, for ever.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class SpinningAnim : public LoopingAnim {
public:
    bool spinX = false, spinY = false, spinZ = false;
    bool reverseX = false, reverseY = false, reverseZ = false;  // turn the other way
    bool alwayUpdate = true;                                    // real time; game time otherwise
    float timeDo = 5;                                           // one turn [s], > 0

    void Play() override;
    void Stop() override;
    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::TweenHandle spin;
    engine::Quaternion rootRotation = engine::Quaternion::identity();  // at first activation
};

}  // namespace KilnExtension::Animation

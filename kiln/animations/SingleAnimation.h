// The base of one-shot animations that game code plays on demand.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace KilnExtension::Animation {

class SingleAnimation : public engine::Behaviour {
public:
    ~SingleAnimation() override = 0;

    // `finish` (may be empty) runs when the animation has ended.
    virtual void Play(std::function<void()> finish = {}) = 0;
    virtual void Stop() = 0;
};

}  // namespace KilnExtension::Animation

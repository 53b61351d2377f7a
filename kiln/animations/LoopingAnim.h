// The base of self-running looping animations: played at start, or at every enable.
#pragma once

#include "engine/core/Behaviour.h"

namespace KilnExtension::Animation {

class LoopingAnim : public engine::Behaviour {
public:
    bool autoPlay = true;        // Play() at start (unless startInEnable)
    bool startInEnable = false;  // Play() each time the component becomes enabled

    virtual void Play() = 0;
    virtual void Stop() = 0;

    void Start() override;
    void OnEnable() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::Animation

// The base of one part of a screen's open/close animation, driven by the screen's GUIAnim.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "kiln/gui/GraphicState.h"

namespace KilnExtension::Animation {

class BaseGraphicAnim : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(BaseGraphicAnim, engine::Behaviour)

    ~BaseGraphicAnim() override = 0;

    bool ControlByGUIAnim = true;  // the screen's GUIAnim plays this animation
    bool mustWait = true;          // the screen's open or close waits for this animation's end

    // Starts from the opposite look and animates to `state`'s look on real time; `finish` runs
    // when the animation reports its end (each kind decides when, see the subclasses).
    virtual void PlayAnimation(GraphicState state, std::function<void()> finish) = 0;
    // Stops the running animation where it is; its end is never reported.
    virtual void KillAnimation() = 0;
    // Shows `state`'s look at once.
    virtual void SetState(GraphicState state) = 0;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::Animation

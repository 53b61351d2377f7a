// A screen's open and close animation: plays every screen-part animation under the screen root
// and reports when the ones it waits for have ended.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kiln/gui/BaseGraphicAnim.h"
#include "kiln/gui/GraphicState.h"

namespace engine {
class CanvasGroup;
}

namespace KilnExtension::Animation {

class GUIAnim : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(GUIAnim, engine::Behaviour)

    bool animatingInteractable = true;  // the canvas group stays interactable while animating
    bool skipOpenAnim = false;          // open shows the visible look at once
    bool skipCloseAnim = false;         // close shows the hidden look at once

    // Collects the animations (this object and its active descendants, those controlled by a
    // GUIAnim, each once) and the canvas group on this object.
    void Awake() override;

    bool NeedPlayAnim(GraphicState state) const;
    // Without an animation to play: every animation shows `state` at once and `finish` runs now.
    // Otherwise every animation is killed and played again; `finish` runs when the last one
    // reports its end (the canvas group is made interactable then). A newer play cancels the
    // report of an older one, so an interrupted open never reports.
    void PlayAnim(GraphicState state, std::function<void()> finish);

    const std::vector<engine::Ref<BaseGraphicAnim>>& anims() const { return animList; }
    engine::CanvasGroup* group() const;

    void Reflect(engine::Reflector& r) override;

private:
    std::vector<engine::Ref<BaseGraphicAnim>> animList;
    engine::Ref<engine::CanvasGroup> groupRef;
    std::uint64_t playId = 0;  // the newest play; older plays' ticks are ignored
};

}  // namespace KilnExtension::Animation

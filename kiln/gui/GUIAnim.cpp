/*
 * Plays the part animations of a screen together and turns their separate ends into one finish
 * call. Awake gathers the parts, and PlayAnim hands each live one a copy of the same tick, which
 * lowers a shared counter. The play number ties ticks to their play, so starting a newer play
 * silences the older ones.
 */
#include "kiln/gui/GUIAnim.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/ui/CanvasGroup.h"

namespace KilnExtension::Animation {

void GUIAnim::Awake() {
    animList.clear();
    for (BaseGraphicAnim* a : GetComponentsInChildren<BaseGraphicAnim>(false)) {
        if (!a->ControlByGUIAnim) continue;
        if (std::find(animList.begin(), animList.end(), a) == animList.end()) animList.push_back(a);
    }
    groupRef = GetComponent<engine::CanvasGroup>();
}

engine::CanvasGroup* GUIAnim::group() const {
    return groupRef.get();
}

bool GUIAnim::NeedPlayAnim(GraphicState state) const {
    if (state == GraphicState::Visible && skipOpenAnim) return false;
    if (state == GraphicState::Hidden && skipCloseAnim) return false;
    return !animList.empty();
}

void GUIAnim::PlayAnim(GraphicState state, std::function<void()> finish) {
    // Taken before the early return below, so showing a look at once also cancels the finish of a
    // play still running.
    const std::uint64_t play = ++playId;
    // Animations destroyed since they were collected take no part.
    std::vector<BaseGraphicAnim*> live;
    live.reserve(animList.size());
    for (const engine::Ref<BaseGraphicAnim>& a : animList)
        if (a) live.push_back(a.get());

    if (!NeedPlayAnim(state) || live.empty()) {
        // A play still running would otherwise move the parts away from this look again.
        for (BaseGraphicAnim* a : live) {
            a->KillAnimation();
            a->SetState(state);
        }
        if (finish) finish();
        return;
    }

    // Shared by all copies of the tick and set to the full number before any part starts, so a
    // part that reports at once cannot end the play early. With 3 parts it goes 3, 2, 1, 0, and
    // the third report runs finish.
    auto countdown = std::make_shared<int>(static_cast<int>(live.size()));
    if (engine::CanvasGroup* g = group()) g->SetInteractable(animatingInteractable);
    engine::Ref<GUIAnim> self(this);
    auto tick = [self, play, countdown, finish = std::move(finish)] {
        GUIAnim* me = self.get();
        // The count check ignores further reports once the play has ended.
        if (!me || me->playId != play || *countdown <= 0) return;
        if (--*countdown > 0) return;
        // Set before finish runs, so a new play started by finish can apply its own setting
        // without it being overwritten here.
        if (engine::CanvasGroup* g = me->group()) g->SetInteractable(true);
        if (finish) finish();
    };
    for (BaseGraphicAnim* a : live) {
        if (playId != play) return;  // a tick of this play started a newer one
        a->KillAnimation();
        a->PlayAnimation(state, tick);
    }
}

void GUIAnim::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("animatingInteractable", animatingInteractable);
    r.Field("skipOpenAnim", skipOpenAnim);
    r.Field("skipCloseAnim", skipCloseAnim);
}

}  // namespace KilnExtension::Animation

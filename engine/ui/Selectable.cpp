/*
 * Reduces pointer, selection and interactable changes to one visual state and shows it on the
 * target graphic. The event handlers flip a flag and call EvaluateAndTransition, which works out
 * the state and passes it to DoStateTransition if it differs from the one last shown. Enabled
 * controls are also kept in a shared list, which RefreshAllTransitions walks to catch changes that
 * reach no handler.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace engine {
namespace {

// A function-local static is built on first use, so the list is ready however early a control is
// enabled.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> selectables;
    return selectables;
}

}  // namespace

Selectable::~Selectable() {
    // Covers a control destroyed without being disabled first, which would leave a dangling
    // pointer in the list. Erasing an absent entry does nothing.
    std::erase(Registry(), this);
}

const std::vector<Selectable*>& Selectable::allSelectablesArray() {
    return Registry();
}

void Selectable::SetInteractable(bool value) {
    if (interactableValue == value) return;
    interactableValue = value;
    // Switching the control off gives up the selection, but only if this object holds it. A canvas
    // group that turns interaction off does not pass through here, so the selection stays in that
    // case.
    if (!value) {
        EventSystem* es = EventSystem::current();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    // The groups are asked on every call and nothing is cached, so a group's change shows up the
    // next time the state is evaluated.
    return interactableValue && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: a control that is both selected and under the
    // pointer reports Selected, and a disabled one reports Disabled even while held.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown) return SelectionState::Pressed;
    if (hasSelection) return SelectionState::Selected;
    if (isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::IsPressed() const {
    return isActiveAndEnabled() && IsInteractable() && isPointerDown;
}

bool Selectable::IsHighlighted() const {
    // Selection is not considered, so this can be true while currentSelectionState returns
    // Selected.
    return isActiveAndEnabled() && IsInteractable() && isPointerInside && !isPointerDown;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable())
        if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    // Recorded even when the control is not interactable. The state stays Disabled then, and turns
    // to Pressed if interaction comes back while the button is still held.
    isPointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    isPointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection = false;
    EvaluateAndTransition(false);
}

void Selectable::Awake() {
    // A graphic that was assigned explicitly wins over the one on the same object.
    if (!target) target = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    isPointerDown = false;
    // Instant, so the control appears in its proper look without a fade and the look is applied
    // even if the state has not changed.
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    isPointerDown = false;
    isPointerInside = false;
    hasSelection = false;
    // Called directly because EvaluateAndTransition does nothing for a control that is not active.
    // Without it the graphic would keep its pressed or highlighted look.
    DoStateTransition(SelectionState::Normal, true);
    shownState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!isActiveAndEnabled()) return;
    const SelectionState state = currentSelectionState();
    // shownOnce lets the very first evaluation through even if the state equals shownState's
    // initial Normal.
    if (shownOnce && state == shownState && !instant) return;
    DoStateTransition(state, instant);
    shownState = state;
    shownOnce = true;
}

void Selectable::RefreshAllTransitions() {
    // Walk a copy (a transition may enable or disable selectables); the outermost walk reuses one
    // buffer, so a steady frame allocates nothing here.
    static std::vector<Selectable*> reused;
    // Tells a nested call that the shared buffer is in use. Refilling it would invalidate the
    // iterators of the walk further out, so the nested call gets a vector of its own.
    static bool walking = false;
    std::vector<Selectable*> nested;
    std::vector<Selectable*>& all = walking ? nested : reused;
    const bool outermost = !walking;
    walking = true;
    all.assign(Registry().begin(), Registry().end());
    // A transition earlier in the walk may have destroyed or disabled a later entry: IsAlive skips
    // the first kind, and EvaluateAndTransition returns early for the second.
    for (Selectable* s : all)
        if (s->IsAlive() && s->currentSelectionState() != s->shownState) s->EvaluateAndTransition(false);
    if (outermost) walking = false;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* graphic = target.get();
    // EvaluateAndTransition still records the state as shown, so a graphic assigned later takes on
    // the look at the next change of state or when the control is enabled again.
    if (!graphic) return;
    switch (transitionValue) {
        case Transition::None:
            break;
        case Transition::ColorTint: {
            Color c = colorBlock.normalColor;
            switch (state) {
                case SelectionState::Normal:
                    c = colorBlock.normalColor;
                    break;
                case SelectionState::Highlighted:
                    c = colorBlock.highlightedColor;
                    break;
                case SelectionState::Pressed:
                    c = colorBlock.pressedColor;
                    break;
                case SelectionState::Selected:
                    c = colorBlock.selectedColor;
                    break;
                case SelectionState::Disabled:
                    c = colorBlock.disabledColor;
                    break;
            }
            // A duration of zero makes the change immediate. New colours set through SetColors are
            // read here, so they too wait for the next transition.
            graphic->CrossFadeColor(c * colorBlock.colorMultiplier, instant ? 0.0f : colorBlock.fadeDuration,
                                    true, true);
            break;
        }
        case Transition::SpriteSwap: {
            // Sprite swapping needs an Image; with any other graphic the state changes without a
            // visible effect.
            auto* image = ObjectCast<Image>(graphic);
            if (!image) break;
            std::shared_ptr<Sprite> s;
            switch (state) {
                // Leaves the pointer null, so no override is in place in the normal state. A state
                // whose sprite was never set ends up the same way.
                case SelectionState::Normal:
                    break;
                case SelectionState::Highlighted:
                    s = sprites.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    s = sprites.pressedSprite;
                    break;
                case SelectionState::Selected:
                    s = sprites.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    s = sprites.disabledSprite;
                    break;
            }
            image->SetOverrideSprite(std::move(s));
            break;
        }
    }
}

void Selectable::Reflect(Reflector& r) {
    // Only settings are listed; the pointer flags and the shown state belong to the running
    // control and are rebuilt when it is enabled.
    Behaviour::Reflect(r);
    r.Field("interactable", interactableValue);
    r.Field("transition", transitionValue);
    r.Field("targetGraphic", target);
    r.Field("normalColor", colorBlock.normalColor);
    r.Field("highlightedColor", colorBlock.highlightedColor);
    r.Field("pressedColor", colorBlock.pressedColor);
    r.Field("selectedColor", colorBlock.selectedColor);
    r.Field("disabledColor", colorBlock.disabledColor);
    r.Field("colorMultiplier", colorBlock.colorMultiplier);
    r.Field("fadeDuration", colorBlock.fadeDuration);
    r.Field("highlightedSprite", sprites.highlightedSprite);
    r.Field("pressedSprite", sprites.pressedSprite);
    r.Field("selectedSprite", sprites.selectedSprite);
    r.Field("disabledSprite", sprites.disabledSprite);
}

}  // namespace engine

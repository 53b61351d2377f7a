// The base of UI controls the user operates (buttons, sliders, toggles): the interactable switch,
// the pressed and highlighted states, and their colour or sprite transition on a target graphic.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;  // 1..5
    float fadeDuration = 0.1f;  // [s] of real time
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

// A control is interactable when its own switch is on and every canvas group above allows
// interaction. A press held while it stops being interactable is still released normally, but
// the control does not act on the release (no click, no value change).
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    ENGINE_OBJECT_TYPE(Selectable, Behaviour)

    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() = default;
    ~Selectable() override;

    bool interactable() const { return interactableValue; }
    void SetInteractable(bool value);
    // Own switch and canvas groups.
    bool IsInteractable() const;

    Transition transition() const { return transitionValue; }
    void SetTransition(Transition value) { transitionValue = value; }
    const ColorBlock& colors() const { return colorBlock; }
    void SetColors(const ColorBlock& value) { colorBlock = value; }
    const SpriteState& spriteState() const { return sprites; }
    void SetSpriteState(const SpriteState& value) { sprites = value; }
    // The graphic the transition acts on (an Image for sprite swaps).
    Graphic* targetGraphic() const { return target.get(); }
    void SetTargetGraphic(Graphic* value) { target = value; }

    SelectionState currentSelectionState() const;
    bool IsPressed() const;      // held down by a pointer and interactable
    bool IsHighlighted() const;  // a pointer is over it and interactable

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

    // Enabled selectables, in the order they were enabled.
    static const std::vector<Selectable*>& allSelectablesArray();
    // Re-applies transitions whose state changed without an event (e.g. a canvas group turned
    // interaction off); the UI's render-phase hook calls it every frame.
    static void RefreshAllTransitions();

protected:
    // Applies the visual of `state`; `instant` skips the fade.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant);
    bool isPointerDown = false;
    bool isPointerInside = false;
    bool hasSelection = false;

private:
    bool interactableValue = true;
    Transition transitionValue = Transition::ColorTint;
    ColorBlock colorBlock;
    SpriteState sprites;
    Ref<Graphic> target;
    SelectionState shownState = SelectionState::Normal;
    bool shownOnce = false;
};

}  // namespace engine

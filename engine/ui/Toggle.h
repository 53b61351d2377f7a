// An on/off control: a click flips isOn (within its group's rules) and shows or hides its
// check graphic.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ENGINE_OBJECT_TYPE(Toggle, Selectable)

    enum class ToggleTransition { None, Fade };

    Toggle() = default;
    ~Toggle() override;

    bool isOn() const { return on; }
    // Raises onValueChanged when the value changes; in a group that does not allow switching
    // off, turning off the only toggle that is on is refused.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    Graphic* graphic() const { return checkGraphic.get(); }
    void SetGraphic(Graphic* value);
    ToggleTransition toggleTransition() const { return transitionMode; }
    void SetToggleTransition(ToggleTransition value) { transitionMode = value; }
    ToggleGroup* group() const { return groupRef.get(); }
    void SetGroup(ToggleGroup* value);

    Event<bool> onValueChanged;

    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic(bool instant);

    bool on = true;
    Ref<Graphic> checkGraphic;
    ToggleTransition transitionMode = ToggleTransition::Fade;
    Ref<ToggleGroup> groupRef;
};

}  // namespace engine

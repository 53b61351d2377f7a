// A control that acts when clicked: onClick is raised for a left-button click (or a tap) on the
// interactable button.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    ENGINE_OBJECT_TYPE(Button, Selectable)

    Button() = default;
    ~Button() override;

    // Listeners added in code (`button->onClick += [] { ... };`).
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Raises onClick as a click would, if the button is active and interactable.
    void Press();
};

}  // namespace engine

// The base of the settings switches: a toolkit toggle button on the same object that shows a
// saved setting and writes it back when clicked.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/ui/toolkit/ToggleButton.h"

namespace KilnExtension::GUI {

class SettingToggle : public engine::Behaviour {
public:
    ~SettingToggle() override = 0;

    engine::Ref<ToggleButton> toggle;  // the toggle button on the same object

    // The saved state the button shows each time it is enabled.
    virtual bool StartState() const = 0;
    // Writes the state chosen with a click.
    virtual void OnToggle(bool value) = 0;

    // First activation: fetches the toggle and listens to its clicks.
    void Awake() override;
    // Shows the saved state (the setting may have changed while the screen was closed).
    void OnEnable() override;
};

}  // namespace KilnExtension::GUI

/*
 * Links a toggle button to a setting that derived classes read and write.
 */
#include "game/ui/toolkit/SettingToggle.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace KilnExtension::GUI {

// A pure virtual destructor still needs a body, because every derived destructor calls it.
SettingToggle::~SettingToggle() = default;

void SettingToggle::Awake() {
    toggle = GetComponent<ToggleButton>();
    if (!toggle) {
        engine::Debug::LogError("[Kiln Extension] " + gameObject()->name() +
                                ": a setting switch needs a ToggleButton");
        return;
    }
    toggle->OnToggle += [self = engine::Ref<SettingToggle>(this)](bool value) {
        if (self) self->OnToggle(value);
    };
}

void SettingToggle::OnEnable() {
    // SetUp raises no event, so showing the saved state does not write it back.
    if (ToggleButton* button = toggle.get()) button->SetUp(StartState());
}

}  // namespace KilnExtension::GUI

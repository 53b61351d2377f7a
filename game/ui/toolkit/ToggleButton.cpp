/*
 * Keeps a two-state button and its look in step. A click on the engine button reaches OnClick,
 * which flips isActive, tells the listeners and redraws; SetUp enters the same redraw from code
 * without telling anyone.
 */
#include "game/ui/toolkit/ToggleButton.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace KilnExtension::GUI {

void ToggleConfigs::Reflect(engine::Reflector& r) {
    r.Field("MainImage", MainImage);
    r.Field("SetNativeSize", SetNativeSize);
    r.Field("DisableSprite", DisableSprite);
    r.Field("ActiveSprite", ActiveSprite);
    r.Field("TitleText", TitleText);
    r.Field("DisableTitle", DisableTitle);
    r.Field("ActiveTitle", ActiveTitle);
}

void ToggleButton::Start() {
    button = GetComponent<engine::Button>();
    if (!button) {
        engine::Debug::LogError("[Kiln Extension] ToggleButton " + gameObject()->name() + " has no Button");
        return;
    }
    // The handler holds a Ref instead of a bare pointer, so a click arriving after this component
    // is destroyed does nothing.
    button->onClick += [self = engine::Ref<ToggleButton>(this)] {
        if (self) self->OnClick();
    };
}

void ToggleButton::SetUp(bool isAtive) {
    isActive = isAtive;
    ResetApearance();
}

void ToggleButton::OnClick() {
    isActive = !isActive;
    // Both events get this copy, so they report the same state even if an OnToggle listener calls
    // SetUp in between.
    const bool state = isActive;
    OnToggle.Invoke(state);
    OnToggleCallback.Invoke(gameObject()->name(), state);
    // The redraw reads isActive again, so a state set by a listener is the one shown.
    ResetApearance();
}

void ToggleButton::ResetApearance() {
    for (ToggleConfigs& config : configs) {
        // Image and title are independent: an entry may have one, both or neither, and a missing
        // one is skipped silently.
        if (engine::Image* image = config.MainImage.get()) {
            image->SetSprite(isActive ? config.ActiveSprite.shared() : config.DisableSprite.shared());
            if (config.SetNativeSize) image->SetNativeSize();
        }
        if (engine::Text* title = config.TitleText.get())
            title->SetText(isActive ? config.ActiveTitle : config.DisableTitle);
    }
}

void ToggleButton::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("configs", configs);
    r.Field("isActive", isActive);
}

}  // namespace KilnExtension::GUI

/*
 * Pushes one boolean state into a list of configured images and titles. SetUp stores the state and
 * redraws at once, while code that writes isActive directly has to call ResetApearance itself
 * before the look follows.
 */
#include "game/ui/ToggleButton.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

void ToggleConfigs::Reflect(engine::Reflector& r) {
    r.Field("MainImage", MainImage);
    r.Field("SetNativeSize", SetNativeSize);
    r.Field("DisableSprite", DisableSprite);
    r.Field("ActiveSprite", ActiveSprite);
    r.Field("HasTitle", HasTitle);
    r.Field("TitleText", TitleText);
    r.Field("DisableTitle", DisableTitle);
    r.Field("ActiveTitle", ActiveTitle);
}

void ToggleButton::SetUp(bool isAtive) {
    isActive = isAtive;
    ResetApearance();
}

void ToggleButton::ResetApearance() {
    for (ToggleConfigs& config : configs) {
        engine::Image* image = config.MainImage.get();
        // A missing image does not end the entry: its title below is still updated.
        if (image == nullptr) {
            // The look always writes the sprite: an entry without an image is an authoring fault.
            engine::Debug::LogError("[ToggleButton] " + gameObject()->name() + ": a config has no MainImage");
        } else {
            image->SetSprite(isActive ? config.ActiveSprite.shared() : config.DisableSprite.shared());
            // Sizing follows the sprite change because the native size comes from the sprite the
            // image holds at that moment.
            if (config.SetNativeSize) image->SetNativeSize();
        }
        // With HasTitle off the text keeps its content, even when TitleText is set.
        if (!config.HasTitle) continue;
        if (engine::Text* title = config.TitleText.get())
            title->SetText(isActive ? config.ActiveTitle : config.DisableTitle);
    }
}

void ToggleButton::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("configs", configs);
    r.Field("isActive", isActive);
}

// A button's click hook for a sound of its own. Buttons that click audibly do so through
// AudioManager::PlayButtonClickSFX (the pressable button); this one stays silent on purpose.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class ButtonClickSound : public engine::Behaviour {
public:
    engine::Ref<engine::Button> playButton;     // the button listened to
    engine::AssetRef<engine::AudioClip> sound;  // authored; not played by the game

    // Subscribes OnClick to the button's clicks (nothing without a button).
    void Start() override;
    // Intentionally silent: a second click sound would double the one the buttons already make.
    void OnClick() {}

    void Reflect(engine::Reflector& r) override;
};

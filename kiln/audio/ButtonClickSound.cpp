/*
 * Subscribes the component to a button's click event and reflects its two authored fields.
 */
#include "kiln/audio/ButtonClickSound.h"

#include "engine/assets/Reflector.h"

void ButtonClickSound::Start() {
    engine::Button* button = playButton.get();
    if (!button) return;
    // The button may outlive this component.
    engine::Ref<ButtonClickSound> self = this;
    button->onClick += [self] {
        // The subscription is never removed, so a click after the component is gone finds an empty
        // reference and does nothing.
        if (ButtonClickSound* s = self.get()) s->OnClick();
    };
}

void ButtonClickSound::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("playButton", playButton);
    r.Field("sound", sound);
}

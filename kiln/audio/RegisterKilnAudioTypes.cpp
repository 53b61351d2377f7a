/*
 * Binds string names to the audio and effect classes in the type registry, then connects the
 * pressable button's click hook to the audio manager.
 */
#include "kiln/audio/RegisterKilnAudioTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/animations/ButtonScale.h"
#include "kiln/audio/AudioItem.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/audio/AudiosManager.h"
#include "kiln/audio/ButtonClickSound.h"
#include "kiln/audio/DestroyEffect.h"
#include "kiln/audio/PlayerEffect.h"
#include "kiln/audio/VFXManager.h"

namespace KilnExtension {

void RegisterKilnAudioTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Audio::AudioManager>("AudioManager");
    TypeRegistry::Register<Audio::AudioItem>("AudioItem");
    TypeRegistry::Register<ButtonClickSound>("ButtonClickSound");
    TypeRegistry::Register<AudiosManager>("AudiosManager");
    TypeRegistry::Register<VFXManager>("VFXManager");
    TypeRegistry::Register<DestroyEffect>("DestroyEffect");
    TypeRegistry::Register<PlayerEffect>("PlayerEffect");
    // The pressable button plays its click through the audio manager once audio is in the build.
    if (!Animation::ButtonScale::ClickSound) {
        // Installed only while the hook is empty, so one set earlier is kept and a repeated call
        // does not replace it.
        Animation::ButtonScale::ClickSound = [] {
            // The manager is looked up at each click instead of being captured, so the hook holds
            // no pointer that could go stale; with no manager the click is silent.
            if (auto* audio = Audio::AudioManager::Ins()) audio->PlayButtonClickSFX();
        };
    }
}

}  // namespace KilnExtension

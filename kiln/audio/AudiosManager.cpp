/*
 * Looks up named clips in two authored lists and plays them on the matching source. PlayMusic and
 * PlaySFX differ only in the list and source they hand to Play, which does the search. Awake
 * claims the shared instance, and both Start and OnDestroy test that claim before they act.
 */
#include "kiln/audio/AudiosManager.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void AudiosManager::Awake() {
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AudiosManager::Start() {
    // A duplicate waiting for its deferred destroy must not start a second theme.
    if (instance.get() != this) return;
    PlayMusic("Main Theme");
}

void AudiosManager::OnDestroy() {
    // A duplicate removed by Awake also ends up here; without the test it would clear the slot of
    // the live player.
    if (instance.get() == this) instance = nullptr;
}

void AudiosManager::PlayMusic(const std::string& name) {
    Play(musicSounds, musicSource.get(), name, "musicSource");
}

void AudiosManager::PlaySFX(const std::string& name) {
    Play(sfxSounds, sfxSource.get(), name, "sfxSource");
}

void AudiosManager::Play(const std::vector<Sound>& sounds, engine::AudioSource* source,
                         const std::string& name, const char* sourceName) {
    for (const Sound& s : sounds) {
        if (s.Name != name) continue;
        // The source is checked only after a name has matched, so an unknown name gives the
        // warning below even when the source is missing too.
        if (!source) {
            engine::Debug::LogError(std::string("AudiosManager: no ") + sourceName + " to play \"" + name +
                                    "\" on");
            return;
        }
        source->SetClip(s.Clip.shared());
        source->Play();
        return;
    }
    engine::Debug::LogWarning("Sound: " + name + " not found!");
}

void AudiosManager::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("musicSounds", musicSounds);
    r.Field("sfxSounds", sfxSounds);
    r.Field("musicSource", musicSource);
    r.Field("sfxSource", sfxSource);
}

// A stand-alone player of named music and sound clips on two sources of its own, beside the
// audio manager (it plays "Main Theme" when it starts, if a scene has one).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kiln/audio/Sound.h"

// One live instance: a later one destroys its whole object when it wakes; the first registers
// itself and survives scene loads.
class AudiosManager : public engine::Behaviour {
public:
    static AudiosManager* Instance() { return instance.get(); }

    std::vector<Sound> musicSounds;
    std::vector<Sound> sfxSounds;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> sfxSource;

    // The first record with this name, its clip put on the music / effects source and started;
    // "Sound: <name> not found!" (a warning) when no record has the name.
    void PlayMusic(const std::string& name);
    void PlaySFX(const std::string& name);

    void Awake() override;
    void Start() override;  // plays "Main Theme"
    void OnDestroy() override;
    void Reflect(engine::Reflector& r) override;

private:
    static void Play(const std::vector<Sound>& sounds, engine::AudioSource* source, const std::string& name,
                     const char* sourceName);
    static inline engine::Ref<AudiosManager> instance;
};

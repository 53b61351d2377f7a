/*
 * Makes the audio classes known to the type registry, teaches the resource loader to turn WAV
 * files into clips, and installs the audio system's loop hooks.
 */
#include "engine/audio/RegisterAudioTypes.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"

namespace engine {

namespace {
// Gives the clip its name: "sounds/Coin.wav" becomes "Coin". The folder is cut off first, so a dot
// in a folder name doesn't matter, and only the last extension goes: "a.b.wav" becomes "a.b".
std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos) stem.resize(dot);
    return stem;
}
}  // namespace

void RegisterAudioTypes() {
    TypeRegistry::Register<AudioClip>("AudioClip");
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioListener>("AudioListener");
    TypeRegistry::Register<AudioMixer>("AudioMixer");
    TypeRegistry::Register<AudioMixerGroup>("AudioMixerGroup");
    Resources::RegisterLoader<AudioClip>(
        "wav", [](const std::string& file) -> Result<std::shared_ptr<AudioClip>> {
            Result<WavData> read = WavFile::Read(file);
            // A failed read is passed on as the loader's own error, and no clip is created.
            if (!read) return Error{read.error()};
            WavData wav = read.take();
            const int channels = wav.channels;
            return AudioClip::Create(FileStem(file), std::move(wav.samples), channels, wav.frequency);
        });
    AudioSystem::Install();
}

}  // namespace engine

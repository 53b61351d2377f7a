// Regenerates the game's built-in sound clips (content/Audio/*.wav) from AudioSynth, so the tree
// needs no recorded audio: make_audio_clips [folder].
#include <cstdio>
#include <string>

#include "engine/audio/AudioSynth.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : std::string(SKYHOP_SOURCE_DIR) + "/content/Audio";
    const engine::Status written = engine::AudioSynth::WriteBuiltinClips(folder, 22050);
    if (!written) {
        std::fprintf(stderr, "make_audio_clips: %s\n", written.error().c_str());
        return 1;
    }
    std::printf("make_audio_clips: wrote %zu clips to %s\n", engine::AudioSynth::BuiltinClipNames().size(),
                folder.c_str());
    return 0;
}

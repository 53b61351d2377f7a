// Test fixture for engine/audio: a fresh loop stepped in 1/60 s frames, the silent backend (to
// see what would be heard), resources read from the tree's content/, and captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"

namespace audiotest {

using namespace engine;

class AudioTest : public ::testing::Test {
public:
    AudioTest() {
        RegisterAudioTypes();
        Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        auto silent = std::make_unique<SilentAudioBackend>();
        backend = silent.get();
        AudioSystem::SetBackend(std::move(silent));
    }
    ~AudioTest() override { loop.Reset(); }

    // A mono clip of `seconds` at 1 kHz resolution (enough for timing).
    static std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "Tone") {
        return AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Speaker");
        auto* src = go->AddComponent<AudioSource>();
        src->SetPlayOnAwake(playOnAwake);
        src->SetClip(std::move(clip));
        return src;
    }
    // Steps whole frames until `seconds` of real time have passed.
    void Run(float seconds) { loop.Run(static_cast<int>(seconds * 60 + 0.5f)); }

    Loop loop;
    SilentAudioBackend* backend = nullptr;
    LogCapture log;
};

}  // namespace audiotest

// A small audio world for the toolkit's sound services: a fresh loop in 1/60 s frames, the silent
// backend (to see what would be heard), the content mixer and player template, a preferences store
// in a temporary folder (so a relaunch can be played), and captured log lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/audio/KilnAudioSettings.h"
#include "kiln/audio/RegisterKilnAudioTypes.h"

namespace KilnExtension::Audio {

class AudioWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterAudioTypes();
        engine::RegisterAnimationTypes();
        RegisterKilnAudioTypes();
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        // Exposed mixer values are shared by every holder of the asset: each test gets its own.
        engine::Resources::ClearCache();
        auto silent = std::make_unique<engine::SilentAudioBackend>();
        backend = silent.get();
        engine::AudioSystem::SetBackend(std::move(silent));
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::PlayerPrefs::Open(dir);
        KilnAudioSettings::defaultVolums.clear();
    }
    void TearDown() override {
        loop.Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
        KilnAudioSettings::defaultVolums.clear();
    }

    // Closes and reopens the store, as a new launch does.
    void Relaunch() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(dir);
    }

    // An AudioManager wired to the content mixer and player template, started (one frame).
    AudioManager* MakeManager(float bgDefault = 1, float sfxDefault = 1) {
        engine::GameObject* go = engine::GameObject::Create("Audio Manager");
        go->SetActive(false);
        auto* m = go->AddComponent<AudioManager>();
        m->mainMixer = engine::Resources::Load<engine::AudioMixer>("Audio/MainMixer");
        m->audioItemPrefab.SetPath("Audio/AudioItem");
        m->defaultBGMusicVolume = bgDefault;
        m->defaultSfxVolume = sfxDefault;
        go->SetActive(true);
        loop.Step();
        return m;
    }

    static float Param(const AudioManager* m, const char* name) {
        float value = 999;
        EXPECT_TRUE(m->mainMixer->GetFloat(name, value)) << name;
        return value;
    }

    // A mono clip of `seconds` at 1 kHz (enough for timing).
    static std::shared_ptr<engine::AudioClip> Clip(float seconds, const char* name = "Tone") {
        return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000);
    }

    // Whole frames of 1/60 s until `seconds` of real time have passed.
    void Run(float seconds) { loop.Run(static_cast<int>(seconds * 60 + 0.5f)); }

    static bool IsIdle(const AudioManager* m, const AudioItem* item) {
        bool queued = false;
        for (const auto& idle : m->UnuseAudioItems) queued = queued || idle.get() == item;
        return queued && !item->gameObject()->activeSelf() && item->transform()->parent() == m->transform();
    }

    engine::Loop loop;
    engine::SilentAudioBackend* backend = nullptr;
    engine::LogCapture log;
    std::string dir;
};

}  // namespace KilnExtension::Audio

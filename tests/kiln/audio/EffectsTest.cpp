// Named effects appear where asked and are gone when their time is up; the stand-alone sound
// player and effect spawner keep one instance; haptic taps respect the vibration switch; the
// content these services load is sound.
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "kiln/audio/AudiosManager.h"
#include "kiln/audio/ButtonClickSound.h"
#include "kiln/audio/DestroyEffect.h"
#include "kiln/audio/PlayerEffect.h"
#include "kiln/audio/VFXManager.h"
#include "kiln/audio/Vibrator.h"
#include "kiln/common/KilnEManager.h"
#include "kiln/datas/PlayerDatas.h"
#include "tests/kiln/audio/AudioTestFixture.h"

namespace KilnExtension::Audio {
namespace {

using EffectsTest = AudioWorld;

// These tests drive the effect spawners, the sound player, haptic taps, the button click sound and
// the authored content through the AudioWorld loop, and read the outcome from live objects, the
// silent backend's voices, the haptics recorder and captured log lines. Objects start and are
// removed as frames pass, so a test steps the loop before it looks at either. Where an object is
// expected to vanish, the test holds a Ref, which turns false once the object is gone. The helper
// here counts objects by name and leaves out those already scheduled for destruction.
int CountNamed(const std::string& name) {
    int n = 0;
    for (engine::Transform* t : engine::Object::FindObjectsOfType<engine::Transform>(true))
        if (t->gameObject()->name() == name && !t->gameObject()->IsDestroyScheduled()) ++n;
    return n;
}

TEST_F(EffectsTest, SpawnVFXMakesTheNamedEffectAtThePlaceUntilItsTimeIsUp) {
    engine::GameObject* host = engine::Instantiate(engine::Resources::LoadTemplate("VFX/VFXManager"));
    ASSERT_NE(host, nullptr);
    VFXManager* vfx = VFXManager::Instance();
    ASSERT_EQ(vfx, host->GetComponent<VFXManager>());

    engine::GameObject* boom = vfx->SpawnVFX("Explosion", engine::Vector3(3, 2, 1));
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->transform()->position(), engine::Vector3(3, 2, 1));
    EXPECT_EQ(boom->transform()->rotation(), engine::Quaternion::identity());
    EXPECT_NE(boom->GetComponent<engine::ParticleSystem>(), nullptr);
    // A plain pointer could not be tested once the effect has been destroyed.
    engine::Ref<engine::GameObject> ref = boom;

    // Game time: a pause holds the effect.
    engine::Time::SetTimeScale(0);
    // Twice the effect's lifetime in real time, but no game time passes while the scale is 0.
    Run(3);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(1);
    // Brackets the 1.5 s limit: 84 frames make 1.4 s of game time, and the 12 frames after that
    // bring it to 1.6 s.
    Run(1.4f);
    EXPECT_TRUE(ref);
    Run(0.2f);
    EXPECT_FALSE(ref);  // destroyTime 1.5 s

    log.Clear();
    EXPECT_EQ(vfx->SpawnVFX("Confetti", engine::Vector3::zero()), nullptr);
    // Each spawn method searches its own list, so a name known to SpawnVFX is still unknown here
    // and gives a warning and null.
    EXPECT_EQ(vfx->SpawnPlayerVFX("Explosion", engine::Vector3::zero()), nullptr);  // not a player effect
    EXPECT_EQ(log.Count("VFX: Confetti not found!", engine::LogType::Warning), 1);
    EXPECT_EQ(log.Count("VFX: Explosion not found!", engine::LogType::Warning), 1);
    // The first explosion has expired and the failed lookups must not leave a half-made copy
    // behind.
    EXPECT_EQ(CountNamed("Explosion(Clone)"), 0);

    // The list is searched at the time of the call, so an entry added after start-up is found.
    vfx->playerVFXs.push_back({"Dust", engine::AssetRef<engine::Template>("VFX/FallingRock"), 0.5f});
    EXPECT_NE(vfx->SpawnPlayerVFX("Dust", engine::Vector3::one()), nullptr);
}

TEST_F(EffectsTest, ASecondSpawnerOrSoundPlayerGivesWayToTheFirst) {
    engine::GameObject* first = engine::GameObject::Create("Effects");
    auto* vfx = first->AddComponent<VFXManager>();
    engine::GameObject* second = engine::GameObject::Create("More Effects");
    second->AddComponent<VFXManager>();
    loop.Step();
    // The component added first stays the instance; the later one removes itself within the frame.
    EXPECT_EQ(VFXManager::Instance(), vfx);
    EXPECT_EQ(second->GetComponent<VFXManager>(), nullptr);  // only the component went
    EXPECT_TRUE(second->IsAlive());

    auto theme = Clip(5, "Theme");
    auto makeSounds = [&](const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The object stays inactive while it is wired, so the player does not start before its
        // sources and sound lists are filled.
        go->SetActive(false);
        auto* music = go->AddComponent<engine::AudioSource>();
        // With play-on-awake off, a source that is playing later must have been started by the
        // player itself.
        music->SetPlayOnAwake(false);
        auto* sfx = go->AddComponent<engine::AudioSource>();
        sfx->SetPlayOnAwake(false);
        auto* sounds = go->AddComponent<AudiosManager>();
        sounds->musicSource = music;
        sounds->sfxSource = sfx;
        sounds->musicSounds.push_back({"Main Theme", engine::AssetRef<engine::AudioClip>(theme)});
        sounds->sfxSounds.push_back({"Coin", engine::AssetRef<engine::AudioClip>(Clip(0.2f, "Coin"))});
        go->SetActive(true);
        return sounds;
    };
    AudiosManager* sounds = makeSounds("Sounds");
    // Held as a Ref because the coming frame destroys this object, which would leave a plain
    // pointer dangling.
    engine::Ref<AudiosManager> duplicate = makeSounds("Sounds 2");
    loop.Step();
    EXPECT_EQ(AudiosManager::Instance(), sounds);
    EXPECT_FALSE(duplicate);  // its whole object went
    EXPECT_TRUE(sounds->musicSource->isPlaying());
    EXPECT_EQ(sounds->musicSource->clip(), theme);
    ASSERT_EQ(backend->voices().size(), 1u);  // one theme, not two

    sounds->PlaySFX("Coin");
    EXPECT_TRUE(sounds->sfxSource->isPlaying());
    // An unknown name only logs a warning; the theme stays on the source instead of being cleared
    // or replaced.
    sounds->PlayMusic("Credits");
    EXPECT_EQ(log.Count("Sound: Credits not found!", engine::LogType::Warning), 1);
    EXPECT_EQ(sounds->musicSource->clip(), theme);
}

TEST_F(EffectsTest, DestroyEffectRemovesItsObjectAfterItsGameTime) {
    engine::GameObject* go = engine::GameObject::Create("Spark");
    auto* effect = go->AddComponent<DestroyEffect>();
    effect->destroyTime = 0.5f;
    engine::Ref<engine::GameObject> ref = go;
    engine::Time::SetTimeScale(0.5f);  // 1 s of real time is 0.5 s of game time
    // 57 frames at half speed give 0.475 s of game time, just short of 0.5. The 6 frames after
    // that bring it to 0.525 s, and the object goes.
    Run(0.95f);
    EXPECT_TRUE(ref);
    Run(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, VibratorTapsOnlyWhenTheSwitchIsOn) {
    struct Case {
        const char* name;
        bool canVibrate;
        void (*call)();
        engine::HapticTypes expected;  // None: no tap
    };
    // Only SoftVibrate and MediumVibrate consult the switch. Vibrate itself does not, so the last
    // row taps with the switch off, and it also accepts a null host.
    const Case cases[] = {
        {"soft, on", true, [] { Vibrator::SoftVibrate(); }, engine::HapticTypes::SoftImpact},
        {"medium, on", true, [] { Vibrator::MediumVibrate(); }, engine::HapticTypes::MediumImpact},
        {"soft, off", false, [] { Vibrator::SoftVibrate(); }, engine::HapticTypes::None},
        {"medium, off", false, [] { Vibrator::MediumVibrate(); }, engine::HapticTypes::None},
        {"direct, off", false, [] { Vibrator::Vibrate(engine::HapticTypes::HeavyImpact, nullptr); },
         engine::HapticTypes::HeavyImpact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerDatas::SetCanVibrate(c.canVibrate);
        engine::RecordingHaptics* haptics = engine::Haptics::recorder();
        ASSERT_NE(haptics, nullptr);
        // The recorder is shared by all rows, so the count must start from zero each time.
        haptics->Clear();
        c.call();
        if (c.expected == engine::HapticTypes::None) {
            EXPECT_EQ(haptics->tapCount(), 0);
            continue;
        }
        // Stops the test when nothing was recorded, because front() on an empty list is undefined.
        ASSERT_EQ(haptics->tapCount(), 1);
        const auto& tap = haptics->taps().front();
        EXPECT_EQ(tap.type, c.expected);
        EXPECT_FALSE(tap.defaultToRegularVibrate);
        EXPECT_TRUE(tap.allowRumble);
        EXPECT_EQ(tap.controllerId, -1);
    }
    // The last row left the switch off, and the fallback of -1 shows that the 0 was really stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("can_vibrate", -1), 0);

    // The gated taps are hosted by the toolkit's service object; a direct one by the caller's.
    PlayerDatas::SetCanVibrate(true);
    engine::Haptics::recorder()->Clear();
    Vibrator::SoftVibrate();
    engine::GameObject* host = engine::GameObject::Create("Host");
    auto* support = host->AddComponent<engine::AudioSource>();
    Vibrator::Vibrate(engine::HapticTypes::Success, support);
    // Checked with an assertion because the next lines index the list; the taps are kept in the
    // order they were made.
    ASSERT_EQ(engine::Haptics::recorder()->taps().size(), 2u);
    EXPECT_EQ(engine::Haptics::recorder()->taps()[0].routineHostId, KilnEManager::Ins()->GetInstanceID());
    EXPECT_EQ(engine::Haptics::recorder()->taps()[1].routineHostId, support->GetInstanceID());

    // The record stays bounded over a long run.
    for (int i = 0; i < 1000; ++i) Vibrator::SoftVibrate();
    // The counter covers all taps, 2 from above plus 1000 from the loop, while the list keeps no
    // more than MaxKeptTaps of them.
    EXPECT_EQ(engine::Haptics::recorder()->tapCount(), 1002);
    EXPECT_EQ(engine::Haptics::recorder()->taps().size(), engine::RecordingHaptics::MaxKeptTaps);
}

TEST_F(EffectsTest, AButtonClickSoundOutlivedByItsButtonIsHarmless) {
    engine::GameObject* go = engine::GameObject::Create("Play");
    auto* button = go->AddComponent<engine::Button>();
    // The click sound sits on a different object from its button, so it can be destroyed while the
    // button lives on.
    engine::GameObject* other = engine::GameObject::Create("Click Sound");
    auto* click = other->AddComponent<ButtonClickSound>();
    click->playButton = button;
    // The component adds its listener during this frame, so playButton has to be set before it.
    loop.Step();
    EXPECT_EQ(button->onClick.ListenerCount(), 1u);
    button->Press();
    engine::Object::Destroy(other);
    // The destruction is carried out in this frame, and the listener must leave the button with
    // it.
    loop.Step();
    button->Press();  // must not reach the destroyed component
    // This test makes no AudioManager, so the first press, which does reach the listener, has to
    // pass without a sound too.
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(EffectsTest, TheServicesContentLoadsCleanly) {
    for (const char* path : {"Audio/MainMixer", "Audio/AudioItem", "Audio/AudioManager", "VFX/Explosion",
                             "VFX/FallingRock", "VFX/VFXManager"}) {
        SCOPED_TRACE(path);
        const engine::Status check = engine::Resources::Validate(path);
        // A failed check prints its error text and its warnings, so the faulty asset can be found
        // from the test output.
        EXPECT_TRUE(check) << check.error() << ::testing::PrintToString(check.warnings());
    }
    // The authored manager plays the click through the mixer's effects group.
    engine::GameObject* go = engine::Instantiate(engine::Resources::LoadTemplate("Audio/AudioManager"));
    ASSERT_NE(go, nullptr);
    loop.Step();
    AudioManager* m = AudioManager::Ins();
    ASSERT_EQ(m, go->GetComponent<AudioManager>());
    m->PlayButtonClickSFX();
    // Playing the click puts one item under the manager. The assertion guards the GetChild(0)
    // below.
    ASSERT_EQ(m->transform()->childCount(), 1);
    engine::AudioSource* s = m->transform()->GetChild(0)->gameObject()->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip()->name(), "Click");
    // Routing through this group is what lets the effects switch and volume act on the click.
    EXPECT_EQ(s->outputAudioMixerGroup()->path(), "Master/Sfx");
    EXPECT_EQ(log.Count("", engine::LogType::Error), 0);

    auto effects = engine::ScriptableObject::CreateInstance<PlayerEffect>();
    effects->jumpEffect.SetPath("VFX/Explosion");
    // Only a path was set above; get() has to turn it into the loaded template.
    EXPECT_NE(effects->jumpEffect.get(), nullptr);
}

}  // namespace
}  // namespace KilnExtension::Audio

// The saved switches and volumes drive the mixer's three exposed parameters in decibels: at start,
// at every change, across a relaunch, and safely when the saved values are damaged.
#include <cmath>
#include <limits>

#include "engine/audio/AudioMixerGroup.h"
#include "kiln/audio/AudioGroupName.h"
#include "kiln/audio/AudioUltilities.h"
#include "kiln/audio/AudioVolumnParamName.h"
#include "kiln/datas/PlayerPrefsExtension.h"
#include "tests/kiln/audio/AudioTestFixture.h"

namespace KilnExtension::Audio {
namespace {

using engine::PlayerPrefs;
// These tests follow a setting from the preferences store, through KilnAudioSettings and its
// change events, to the decibel value on a mixer parameter. The conversion and naming helpers are
// checked without a fixture; the other tests run in AudioWorld, where MakeManager starts a manager
// in one frame and Param then reads its mixer. The store, the default volumes and the events are
// static, so what one manager or table row leaves there is seen by the next unless it is cleared.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(AudioUltilitiesTest, DecibelsAndNamesOfTheThreeGroups) {
    struct Case {
        float value;
        float dB;
    };
    // Inside the range the result is 20 * log10(value): 0.5 gives -6.0206 and 0.1 gives -20. Zero,
    // negative, NaN and infinite inputs share the floor of -120, so a bad number comes out silent
    // instead of reaching the mixer as a non-finite level.
    for (const Case& c : {Case{1, 0}, Case{0.5f, -6.0206f}, Case{0.1f, -20}, Case{0, -120}, Case{-0.5f, -120},
                          Case{NaN, -120}, Case{std::numeric_limits<float>::infinity(), -120}}) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(AudioUltilities::GetDbValue(c.value), c.dB, 1e-3f);
    }

    struct Names {
        int type;
        const char* group;
        const char* param;
        const char* keySuffix;
    };
    // Types 3 and -1 have no name of their own. They borrow the mixer names of the effects group,
    // but their keys end in the plain number, so they cannot overwrite the saved effects settings.
    // The effects group is spelt Sfx for the mixer and SFX in the keys, and changing the key
    // spelling would orphan values already saved.
    for (const Names& n :
         {Names{0, "Master", "MasterVolume", "Master"}, Names{1, "BgMusic", "BgMusicVolume", "BgMusic"},
          Names{2, "Sfx", "SfxVolume", "SFX"}, Names{3, "Sfx", "SfxVolume", "3"},
          Names{-1, "Sfx", "SfxVolume", "-1"}}) {
        SCOPED_TRACE(n.type);
        const auto type = static_cast<AudioMixerGroupType>(n.type);
        EXPECT_STREQ(AudioUltilities::GetMixerGroupName(type), n.group);
        EXPECT_STREQ(AudioUltilities::GetVolumnParamName(type), n.param);
        EXPECT_EQ(KilnAudioSettings::IsOnKey(type), std::string("is_audio_on_") + n.keySuffix);
        EXPECT_EQ(KilnAudioSettings::VolumnKey(type), std::string("audio_volumn_") + n.keySuffix);
    }
}

using AudioSettingsTest = AudioWorld;

TEST_F(AudioSettingsTest, StartAppliesSavedVolumesOrDefaultsToTheMixer) {
    struct Case {
        const char* name;
        // Runs before the manager exists, so its values are already in the store when the manager
        // starts.
        void (*save)();
        float master, bgMusic, sfx;  // expected linear volumes (0 = -120 dB)
    };
    // Each switch acts on its own parameter only. With master off, MasterVolume drops to -120
    // while BgMusicVolume stays at the level for 0.8, about -1.94 dB.
    const Case cases[] = {
        {"empty store: master 1, the authored defaults", [] {}, 1, 0.8f, 0.5f},
        {"saved volumes",
         [] {
             PlayerPrefs::SetFloat("audio_volumn_Master", 0.9f);
             PlayerPrefs::SetFloat("audio_volumn_BgMusic", 0.25f);
             PlayerPrefs::SetFloat("audio_volumn_SFX", 1);
         },
         0.9f, 0.25f, 1},
        {"a group switched off", [] { PlayerPrefs::SetInt("is_audio_on_BgMusic", 0); }, 1, 0, 0.5f},
        {"master off leaves the others' own parameters", [] { PlayerPrefs::SetInt("is_audio_on_Master", 0); },
         0, 0.8f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // The table is static, so without this the defaults of the previous row's manager would
        // still be there.
        KilnAudioSettings::defaultVolums.clear();
        c.save();
        // The two defaults differ from each other and from 1, so a default applied to the wrong
        // group shows up in the checks below.
        AudioManager* m = MakeManager(0.8f, 0.5f);
        EXPECT_NEAR(Param(m, "MasterVolume"), AudioUltilities::GetDbValue(c.master), 1e-4f);
        EXPECT_NEAR(Param(m, "BgMusicVolume"), AudioUltilities::GetDbValue(c.bgMusic), 1e-4f);
        EXPECT_NEAR(Param(m, "SfxVolume"), AudioUltilities::GetDbValue(c.sfx), 1e-4f);
        // The manager is given defaults for music and effects only; master stays at 1 in every
        // row.
        EXPECT_FLOAT_EQ(KilnAudioSettings::GetDefault(AudioMixerGroupType::Master), 1);
        // Removed at once, so the next row does not start with two managers alive.
        engine::Object::DestroyImmediate(m->gameObject());
    }
    // What reaches the ears: about 0 dB is unity gain on the effects group.
    PlayerPrefs::DeleteAll();
    AudioManager* m = MakeManager();
    EXPECT_NEAR(m->GetMixerGroup(AudioMixerGroupType::SFX)->EffectiveGain(), 1, 1e-3f);
}

TEST_F(AudioSettingsTest, SwitchingAGroupOffSilencesItAtOnceAndOnRestoresTheSavedVolume) {
    AudioManager* m = MakeManager();
    KilnAudioSettings::SetVolumn(AudioMixerGroupType::SFX, 0.4f);
    // No frame runs between the change and this check: the event handler has to write about -7.96
    // dB during the call to SetVolumn.
    EXPECT_NEAR(Param(m, "SfxVolume"), AudioUltilities::GetDbValue(0.4f), 1e-4f);

    KilnAudioSettings::SetOn(AudioMixerGroupType::SFX, false);
    // The fallback of -1 is neither on nor off, so a key that was never written cannot pass as a
    // saved 0.
    EXPECT_EQ(PlayerPrefs::GetInt("is_audio_on_SFX", -1), 0);
    EXPECT_FLOAT_EQ(Param(m, "SfxVolume"), -120);
    // GetVolumn gives the volume in effect, which is 0 while the switch is off. The slider value
    // must be read from its own key.
    EXPECT_FLOAT_EQ(KilnAudioSettings::GetVolumn(AudioMixerGroupType::SFX), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("audio_volumn_SFX", -1), 0.4f);  // not overwritten
    // By formula -120 dB is a factor of 0.000001, yet the group reports exactly 0, so a
    // switched-off group is truly silent.
    EXPECT_EQ(m->GetMixerGroup(AudioMixerGroupType::SFX)->EffectiveGain(), 0);

    // A slider moved while the group is off is saved but stays silent.
    KilnAudioSettings::SetVolumn(AudioMixerGroupType::SFX, 0.7f);
    EXPECT_FLOAT_EQ(Param(m, "SfxVolume"), -120);

    // Switching back on applies the latest saved volume, 0.7 or about -3.1 dB, and not the 0.4 in
    // force when the group was switched off.
    KilnAudioSettings::Toggle(AudioMixerGroupType::SFX);
    EXPECT_EQ(PlayerPrefs::GetInt("is_audio_on_SFX", -1), 1);
    EXPECT_NEAR(Param(m, "SfxVolume"), AudioUltilities::GetDbValue(0.7f), 1e-4f);
    // The other groups were never touched.
    EXPECT_NEAR(Param(m, "MasterVolume"), 0, 1e-4f);
    EXPECT_NEAR(Param(m, "BgMusicVolume"), 0, 1e-4f);
}

TEST_F(AudioSettingsTest, SwitchesAndVolumesAreRestoredAtTheNextLaunch) {
    AudioManager* m = MakeManager();
    KilnAudioSettings::SetOn(AudioMixerGroupType::BgMusic, false);
    KilnAudioSettings::SetVolumn(AudioMixerGroupType::Master, 0.6f);
    PlayerPrefs::Save();
    engine::Object::DestroyImmediate(m->gameObject());
    loop.Reset();
    // Exposed values live in the cached mixer asset. If the old asset were reused, it would still
    // hold -120 for the music, and the checks below would pass even if nothing had been restored.
    engine::Resources::ClearCache();
    Relaunch();

    m = MakeManager();
    // Only the music switch was saved as off; the effects switch has no saved value and counts as
    // on.
    EXPECT_FALSE(KilnAudioSettings::IsOn(AudioMixerGroupType::BgMusic));
    EXPECT_TRUE(KilnAudioSettings::IsOn(AudioMixerGroupType::SFX));
    EXPECT_FLOAT_EQ(Param(m, "BgMusicVolume"), -120);
    EXPECT_NEAR(Param(m, "MasterVolume"), AudioUltilities::GetDbValue(0.6f), 1e-4f);
    EXPECT_NEAR(Param(m, "SfxVolume"), 0, 1e-4f);
}

TEST_F(AudioSettingsTest, ANewManagerHearsTheSettingsAndADestroyedOneIsForgotten) {
    AudioManager* first = MakeManager();
    // Kept so that the old mixer can still be read after its manager is gone.
    const auto firstMixer = first->mainMixer;
    engine::Object::Destroy(first->gameObject());
    loop.Step();
    // Forces the second manager to load a mixer of its own.
    engine::Resources::ClearCache();
    AudioManager* second = MakeManager();
    // If both managers shared one mixer, the check that the old one stays unchanged would prove
    // nothing.
    ASSERT_NE(second->mainMixer, firstMixer);

    KilnAudioSettings::SetVolumn(AudioMixerGroupType::BgMusic, 0.5f);
    EXPECT_NEAR(Param(second, "BgMusicVolume"), AudioUltilities::GetDbValue(0.5f), 1e-4f);
    float old = 0;
    firstMixer->GetFloat("BgMusicVolume", old);
    // The old mixer stays at 0 dB while the new one moves to about -6.02 dB.
    EXPECT_NEAR(old, 0, 1e-4f);
    // The dead manager's listeners removed themselves.
    EXPECT_EQ(KilnAudioSettings::OnChangeAudioVolumn.ListenerCount(), 1u);
    KilnAudioSettings::SetOn(AudioMixerGroupType::BgMusic, true);
    EXPECT_EQ(KilnAudioSettings::OnChangeAudioState.ListenerCount(), 1u);
}

TEST_F(AudioSettingsTest, DamagedOrOutOfRangeVolumesFallBackSafely) {
    struct Case {
        const char* name;
        void (*save)();
        float expected;
        bool errorLine;
    };
    // Only NaN is reported as an error. Out-of-range numbers are clamped without one (3 becomes 1,
    // -2 becomes 0), and a value of the wrong type reads as if it were absent, so a volume of
    // "loud" gives 1 and a switch of "no" still counts as on.
    const Case cases[] = {
        {"not a number", [] { PlayerPrefs::SetFloat("audio_volumn_Master", NaN); }, 1, true},
        {"above 1", [] { PlayerPrefs::SetFloat("audio_volumn_Master", 3); }, 1, false},
        {"below 0", [] { PlayerPrefs::SetFloat("audio_volumn_Master", -2); }, 0, false},
        {"stored as text", [] { PlayerPrefs::SetString("audio_volumn_Master", "loud"); }, 1, false},
        {"switch stored as text", [] { PlayerPrefs::SetString("is_audio_on_Master", "no"); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // The error count below is per row, so lines logged by earlier rows must go.
        log.Clear();
        c.save();
        EXPECT_FLOAT_EQ(KilnAudioSettings::GetVolumn(AudioMixerGroupType::Master), c.expected);
        EXPECT_EQ(log.Count("audio_volumn_Master", engine::LogType::Error), c.errorLine ? 1 : 0);
    }

    PlayerPrefs::DeleteAll();
    int raised = 0;
    const auto id = KilnAudioSettings::OnChangeAudioVolumn.Subscribe([&](AudioMixerGroupType) { ++raised; });
    // NaN is dropped before the store and the event: no key appears and the counter stays at 0.
    // The next call, with 1.5, is clamped to 1, saved and raised, which makes the single event
    // counted below.
    KilnAudioSettings::SetVolumn(AudioMixerGroupType::SFX, NaN);
    EXPECT_FALSE(PlayerPrefs::HasKey("audio_volumn_SFX"));
    KilnAudioSettings::SetVolumn(AudioMixerGroupType::SFX, 1.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("audio_volumn_SFX"), 1);
    EXPECT_EQ(raised, 1);
    // The event outlives this test and the handler refers to a local counter, so it has to be
    // removed before the function returns.
    KilnAudioSettings::OnChangeAudioVolumn.Unsubscribe(id);

    // A group type outside the enumeration neither crashes nor disturbs the real groups.
    const auto bogus = static_cast<AudioMixerGroupType>(7);
    KilnAudioSettings::SetDefault(bogus, 0.3f);
    // The 0.3 given for type 7 is not kept: the getter answers 1, and the table holds three
    // entries with none added for it.
    EXPECT_FLOAT_EQ(KilnAudioSettings::GetDefault(bogus), 1);
    EXPECT_EQ(KilnAudioSettings::defaultVolums.size(), 3u);
}

}  // namespace
}  // namespace KilnExtension::Audio

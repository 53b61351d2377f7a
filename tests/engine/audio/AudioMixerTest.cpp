// The mixer: decibels to gain, exposed parameters, routing through groups to the root, and what
// the listener finally hears from a routed source.
#include <cmath>

#include "engine/assets/JsonUtility.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace audiotest {
namespace {

// Sets volumes in decibels and follows them to the gain that comes out: first the bare conversion,
// then the groups of a mixer, then the voices a silent backend receives after a loop step. What is
// heard is a product of the source's volume, the gain of each group up to the root, the falloff
// with distance and the listener's volume. The fixture supplies the loop, the backend and the log
// capture. Parameter values stay set on the mixer until ClearFloat, so the steps within a test
// build on each other.
TEST(AudioMixerGroupTest, DecibelsMapToGain) {
    struct Case {
        float dB;
        float gain;
    };
    // The gain is 10^(dB/20), so -20 gives 0.1 and 20 gives 10. At -80 and below it is exactly 0,
    // although -79.9 is still a tiny gain; above 20 it stays at 10, and NaN counts as silence.
    const Case cases[] = {{0, 1},    {-6, 0.501f},         {-20, 0.1f}, {6, 1.995f}, {-80, 0},
                          {-120, 0}, {-79.9f, 1.0116e-4f}, {20, 10},    {40, 10},    {NAN, 0}};
    // The tolerance is 0.1% of the expected gain plus a small fixed part. Without the fixed part
    // the rows that expect 0 would allow no error at all.
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixerGroup::DbToGain(c.dB), c.gain, c.gain * 1e-3f + 1e-7f) << c.dB;
}

TEST_F(AudioTest, MainMixerHasTheGameGroupsAndExposedVolumes) {
    std::shared_ptr<AudioMixer> mixer = Resources::Load<AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(log.Lines().size(), 0u);
    ASSERT_EQ(mixer->groupCount(), 3);
    EXPECT_EQ(mixer->root()->name(), "Master");

    auto sfx = mixer->FindMatchingGroups("Sfx");
    ASSERT_EQ(sfx.size(), 1u);
    EXPECT_EQ(sfx[0]->path(), "Master/Sfx");
    EXPECT_EQ(sfx[0]->parent(), mixer->root());
    EXPECT_EQ(sfx[0]->audioMixer(), mixer.get());
    // A name matches anywhere along a group's path, so the root's name finds the root and both
    // groups below it.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);
    EXPECT_EQ(mixer->FindMatchingGroups("Music").size(), 0u);  // whole names only
    EXPECT_EQ(mixer->FindMatchingGroups("BgMusic")[0]->name(), "BgMusic");

    // Starts at 1 so that reading 0 proves GetFloat wrote the value.
    float v = 1;
    for (const char* p : {"MasterVolume", "BgMusicVolume", "SfxVolume"}) {
        EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
        EXPECT_FLOAT_EQ(v, 0) << p;
    }
    EXPECT_TRUE(mixer->SetFloat("SfxVolume", -120));
    EXPECT_TRUE(mixer->GetFloat("SfxVolume", v));
    EXPECT_FLOAT_EQ(v, -120);  // kept as given, silent in effect
    EXPECT_FLOAT_EQ(sfx[0]->EffectiveGain(), 0);
    EXPECT_FALSE(mixer->SetFloat("NoSuchVolume", 0));
    EXPECT_FALSE(mixer->GetFloat("NoSuchVolume", v));
    // Clearing drops the value that was set and returns to the authored 0 dB, which is a gain of
    // 1.
    EXPECT_TRUE(mixer->ClearFloat("SfxVolume"));
    EXPECT_FLOAT_EQ(sfx[0]->EffectiveGain(), 1);
    EXPECT_EQ(log.Lines().size(), 0u);  // a missing parameter is not reported
}

TEST_F(AudioTest, RoutedSourceIsHeardAtTheProductOfItsGroupGains) {
    std::shared_ptr<AudioMixer> mixer = Resources::Load<AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    AudioSource* music = Source(Clip(5));
    music->SetOutputAudioMixerGroup(mixer->FindMatchingGroups("BgMusic")[0]);
    music->SetVolume(0.5f);
    music->Play();
    AudioSource* effect = Source(Clip(5));
    effect->SetOutputAudioMixerGroup(mixer->FindMatchingGroups("Sfx")[0]);
    effect->Play();
    AudioSource* direct = Source(Clip(5));  // no group: straight to the listener
    direct->Play();

    // Each row sets one parameter and leaves the earlier ones in force, and the three gains are
    // the result of all of them together. In the third row Master and Sfx are both at -6 dB, so
    // the effect is heard at 0.501 * 0.501, about 0.251.
    struct Step {
        const char* param;
        float dB;
        float music, effect, direct;
    };
    const float half = AudioMixerGroup::DbToGain(-6);
    const Step steps[] = {
        {"BgMusicVolume", 0, 0.5f, 1, 1},
        {"MasterVolume", -6, 0.5f * half, half, 1},
        {"SfxVolume", -6, 0.5f * half, half * half, 1},
        {"BgMusicVolume", -80, 0, half * half, 1},
        {"MasterVolume", -80, 0, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.param) + " " + std::to_string(s.dB));
        mixer->SetFloat(s.param, s.dB);
        loop.Step();
        // Voices follow the order in which the sources were played. A silent source keeps its
        // voice with gain 0, so the indices hold in every row.
        ASSERT_EQ(backend->voices().size(), 3u);
        EXPECT_NEAR(backend->voices()[0].gain, s.music, 1e-5f);
        EXPECT_NEAR(backend->voices()[1].gain, s.effect, 1e-5f);
        EXPECT_NEAR(backend->voices()[2].gain, s.direct, 1e-5f);
        EXPECT_NEAR(effect->EffectiveVolume(), s.effect, 1e-5f);
    }

    // With all groups back at gain 1, only the source and listener volumes are left: 0.5 * 0.5
    // gives 0.25 for the music and 1 * 0.5 gives 0.5 for the direct source.
    mixer->ClearFloat("MasterVolume");
    mixer->ClearFloat("BgMusicVolume");
    mixer->ClearFloat("SfxVolume");
    AudioListener::SetVolume(0.5f);
    effect->SetMute(true);
    loop.Step();
    EXPECT_NEAR(backend->voices()[0].gain, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(backend->voices()[1].gain, 0);
    EXPECT_NEAR(backend->voices()[2].gain, 0.5f, 1e-5f);
}

TEST_F(AudioTest, PositionalSourcesFallOffWithDistanceToTheListener) {
    GameObject* ears = GameObject::Create("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource* src = Source(Clip(5));
    src->SetSpatialBlend(1);
    src->SetMinDistance(2);
    src->SetMaxDistance(10);
    src->Play();
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float gain;
    };
    // With distances 2 to 10, linear falloff is (10 - d) / 8, so 6 gives 0.5. Logarithmic falloff
    // is 2 / d and stops falling at the maximum distance, so 50 gives the same 2 / 10 as 10 does.
    const Case cases[] = {
        {AudioRolloffMode::Linear, 1, 1},         {AudioRolloffMode::Linear, 6, 0.5f},
        {AudioRolloffMode::Linear, 12, 0},        {AudioRolloffMode::Logarithmic, 2, 1},
        {AudioRolloffMode::Logarithmic, 4, 0.5f}, {AudioRolloffMode::Logarithmic, 50, 0.2f}};
    for (const Case& c : cases) {
        src->SetRolloffMode(c.mode);
        src->transform()->SetPosition({c.distance, 0, 0});
        EXPECT_NEAR(src->EffectiveVolume(), c.gain, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    }
    src->SetSpatialBlend(0.5f);  // half 2D, half positional
    // Still at the last case, where the falloff is 0.2: half of 1 plus half of 0.2 makes 0.6.
    EXPECT_NEAR(src->EffectiveVolume(), 0.6f, 1e-5f);
}

TEST_F(AudioTest, BadMixerContentIsReportedAndRoutesIntoTheRoot) {
    auto mixer = ScriptableObject::CreateInstance<AudioMixer>();
    mixer->SetName("Broken");
    // Each entry is name, parent, volume in decibels and exposed parameter. A and B name each
    // other as parent, C names a parent that doesn't exist, and an empty parent means the root.
    mixer->SetGroups({{"Master", "", 0, "MasterVolume"},
                      {"A", "B", 0, ""},
                      {"B", "A", 0, ""},
                      {"C", "Nowhere", -6, "MasterVolume"},
                      {"A", "", 0, ""}});
    EXPECT_EQ(mixer->groupCount(), 4);  // the duplicate "A" is dropped
    // Only one link of the cycle is cut: B moves to the root while A keeps B as its parent.
    EXPECT_EQ(mixer->FindGroup("A")->parent(), mixer->FindGroup("B").get());
    EXPECT_EQ(mixer->FindGroup("B")->parent(), mixer->root());  // the cycle is broken
    EXPECT_EQ(mixer->FindGroup("C")->parent(), mixer->root());
    EXPECT_EQ(mixer->FindGroup("A")->path(), "Master/B/A");
    mixer->SetFloat("MasterVolume", -80);
    EXPECT_FLOAT_EQ(mixer->FindGroup("C")->volume(), -6);  // the second "MasterVolume" was refused
    // One error each for the second A, the cycle, the missing parent and the parameter name used
    // twice.
    EXPECT_EQ(log.Texts(LogType::Error).size(), 4u);
}

TEST_F(AudioTest, SourceFieldsReadTheOutputGroupByMixerPath) {
    AudioSource* src = Source(nullptr);
    // The group is written as the mixer's path, a colon and the group's name. Writing the source
    // back to JSON gives the same text.
    Status read = JsonUtility::FromJsonOverwrite(
        R"({"clip": "Audio/Jump", "outputAudioMixerGroup": "Audio/MainMixer:Sfx", "volume": 2, "loop": true})",
        *src);
    EXPECT_TRUE(read) << read.error();
    ASSERT_TRUE(src->clip());
    EXPECT_EQ(src->clip()->name(), "Jump");
    ASSERT_TRUE(src->outputAudioMixerGroup());
    EXPECT_EQ(src->outputAudioMixerGroup()->path(), "Master/Sfx");
    EXPECT_FLOAT_EQ(src->volume(), 1);  // clamped
    EXPECT_TRUE(src->loop());
    EXPECT_EQ(JsonUtility::ToJson(*src).find("\"outputAudioMixerGroup\":\"Audio/MainMixer:Sfx\"") !=
                  std::string::npos,
              true);

    // An unknown group fails the read with an error, and the source keeps the group it had.
    read = JsonUtility::FromJsonOverwrite(R"({"outputAudioMixerGroup": "Audio/MainMixer:Nope"})", *src);
    EXPECT_FALSE(read);
    EXPECT_NE(read.error().find("has no group"), std::string::npos);
    EXPECT_EQ(src->outputAudioMixerGroup()->name(), "Sfx");  // unchanged
}

}  // namespace
}  // namespace audiotest

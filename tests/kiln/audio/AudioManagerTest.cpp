// Music switches without restarting the same clip; one-shots go through pooled players that come
// back when their clip has ended (also while the game is paused); throttles, positional sounds and
// fades run on real time.
#include <set>
#include <utility>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Transform.h"
#include "kiln/audio/AudioExtension.h"
#include "tests/kiln/audio/AudioTestFixture.h"

namespace KilnExtension::Audio {
namespace {

using AudioManagerTest = AudioWorld;

TEST_F(AudioManagerTest, ChangeBGMusicKeepsTheSameClipPlayingUnlessOverridden) {
    AudioManager* m = MakeManager();
    auto home = Clip(10, "Home");
    auto land = Clip(10, "Land");

    m->ChangeBGMusic(nullptr);
    EXPECT_EQ(m->BgAudioItem(), nullptr);

    m->ChangeBGMusic(home);
    AudioItem* bg = m->BgAudioItem();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(m->PlayingBGMusicID(), home->GetInstanceID());
    EXPECT_TRUE(bg->Source()->loop());
    EXPECT_EQ(bg->Source()->outputAudioMixerGroup()->name(), "BgMusic");
    Run(2);

    m->ChangeBGMusic(home);  // entering a land with the same music
    Run(0.5f);
    EXPECT_NEAR(bg->Source()->time(), 2.5f, 0.05f);

    m->ChangeBGMusic(home, true);
    Run(0.5f);
    EXPECT_NEAR(bg->Source()->time(), 0.5f, 0.05f);

    m->ChangeBGMusic(land);
    EXPECT_EQ(m->BgAudioItem(), bg);  // one music player for the run
    EXPECT_EQ(bg->Source()->clip(), land);
    EXPECT_EQ(m->PlayingBGMusicID(), land->GetInstanceID());
    Run(11);  // loops past its end, never returned to the idle queue
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_TRUE(m->UnuseAudioItems.empty());

    m->PauseBGMusic();
    Run(1);
    EXPECT_FALSE(bg->IsPlaying());
    EXPECT_FLOAT_EQ(bg->Source()->volume(), 0);
    m->UnPauseBGMusic();
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_FLOAT_EQ(bg->Source()->volume(), 1);
    m->ReplayBGMusic();
    Run(0.25f);
    EXPECT_NEAR(bg->Source()->time(), 0.25f, 0.05f);
}

TEST_F(AudioManagerTest, OneShotsUsePooledPlayersThatReturnWhenTheClipEndsEvenWhilePaused) {
    AudioManager* m = MakeManager();
    engine::Time::SetTimeScale(0);  // a pause popup is open: sounds still end on real time
    auto jump = Clip(0.5f, "Jump");
    auto coin = Clip(0.3f, "Coin");

    m->PlaySFX(std::vector{jump, coin});
    ASSERT_EQ(m->transform()->childCount(), 2);
    AudioItem* a = m->transform()->GetChild(0)->gameObject()->GetComponent<AudioItem>();
    AudioItem* b = m->transform()->GetChild(1)->gameObject()->GetComponent<AudioItem>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Source()->clip(), jump);
    EXPECT_EQ(b->Source()->clip(), coin);
    EXPECT_EQ(a->Source()->outputAudioMixerGroup()->name(), "Sfx");
    loop.Step();
    EXPECT_EQ(backend->voices().size(), 2u);

    Run(0.42f);  // the coin's 0.3 s and 0.1 s more have passed: back first
    EXPECT_TRUE(IsIdle(m, b));
    EXPECT_FALSE(IsIdle(m, a));
    Run(0.22f);
    EXPECT_TRUE(IsIdle(m, a));
    EXPECT_TRUE(backend->voices().empty());

    // Reused oldest first: the coin's player, then the jump's; no third player is made.
    m->PlaySFX(coin);
    m->PlaySFX(jump);
    EXPECT_EQ(b->Source()->clip(), coin);
    EXPECT_EQ(a->Source()->clip(), jump);
    EXPECT_EQ(m->transform()->childCount(), 2);
    EXPECT_TRUE(m->UnuseAudioItems.empty());

    m->PlaySFX(nullptr);
    EXPECT_EQ(m->PlaySound(nullptr, AudioMixerGroupType::SFX, false), nullptr);
    EXPECT_EQ(m->transform()->childCount(), 2);
}

TEST_F(AudioManagerTest, ARecycledPlayerIsQueuedOnceAndNotReturnedAgainByItsOldClip) {
    AudioManager* m = MakeManager();
    m->PlaySFX(Clip(1, "Long"));
    AudioItem* item = m->transform()->GetChild(0)->gameObject()->GetComponent<AudioItem>();

    // Returned early, and twice (a holder's list, then by hand).
    std::vector<engine::Ref<AudioItem>> held{item, item};
    AudioExtension::Recyle(held);
    item->Recyle();
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(m->UnuseAudioItems.size(), 1u);
    EXPECT_TRUE(IsIdle(m, item));

    // Handed out again for a longer sound the caller holds: the first clip's end must not cut it.
    AudioItem* again = m->PlaySound(Clip(3, "Loop"), AudioMixerGroupType::SFX, false);
    EXPECT_EQ(again, item);
    Run(1.5f);
    EXPECT_TRUE(item->IsPlaying());
    EXPECT_TRUE(m->UnuseAudioItems.empty());
    EXPECT_TRUE(item->gameObject()->activeSelf());
    Run(2);  // ended: still the caller's, not sent back by the first sound's callback
    EXPECT_TRUE(m->UnuseAudioItems.empty());
}

TEST_F(AudioManagerTest, PlayDelaySFXThrottlesOnRealTime) {
    AudioManager* m = MakeManager();
    auto step = Clip(0.05f, "Step");
    std::set<std::pair<std::uint64_t, std::uint32_t>> starts;  // one (voice, generation) per play
    auto record = [&] {
        for (const auto& v : backend->voices())
            if (v.data == step->sampleData()) starts.insert({v.id, v.generation});
    };

    engine::Time::SetTimeScale(0);
    for (int frame = 0; frame < 180; ++frame) {  // three seconds, a call every frame
        m->PlayDelaySFX(step, 1);
        loop.Step();
        record();
        if (frame == 0) {
            EXPECT_EQ(starts.size(), 1u);  // the first call is heard at once
        }
    }
    EXPECT_EQ(starts.size(), 3u);
    ASSERT_NE(m->FindSoundPlayer(step.get()), nullptr);
    EXPECT_FLOAT_EQ(m->FindSoundPlayer(step.get())->delayTime, 1);

    // The delay given applies from the next call on: 0.11 s later is too soon for 0.5 s.
    auto blip = Clip(2, "Blip");
    std::set<std::pair<std::uint64_t, std::uint32_t>> blips;
    auto callAfter = [&](float seconds) {
        loop.Step(seconds);
        m->PlayDelaySFX(blip, 0.5f);
        loop.Step();
        for (const auto& v : backend->voices())
            if (v.data == blip->sampleData()) blips.insert({v.id, v.generation});
        return blips.size();
    };
    EXPECT_EQ(callAfter(0.5f), 1u);
    EXPECT_EQ(callAfter(0.11f), 1u);
    EXPECT_EQ(callAfter(0.4f), 2u);
}

TEST_F(AudioManagerTest, Play3DSFXIsPositionalUntilItsPlayerGoesBack) {
    AudioManager* m = MakeManager();
    m->Play3DSFX(Clip(0.2f, "Boom"), engine::Vector3(4, 1, -2), 30, engine::AudioRolloffMode::Linear);
    AudioItem* item = m->transform()->GetChild(0)->gameObject()->GetComponent<AudioItem>();
    engine::AudioSource* s = item->Source();
    EXPECT_EQ(item->transform()->position(), engine::Vector3(4, 1, -2));
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1);
    EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Linear);
    EXPECT_FLOAT_EQ(s->minDistance(), 0);
    EXPECT_FLOAT_EQ(s->maxDistance(), 30);
    Run(0.4f);
    EXPECT_TRUE(IsIdle(m, item));
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0);
    m->PlaySFX(Clip(0.2f));
    EXPECT_FLOAT_EQ(s->spatialBlend(), 0);  // the next user gets a plain 2D player
}

TEST_F(AudioManagerTest, FadesApproachTheTargetOnRealTimeAndImmediatePausesCancelThem) {
    AudioManager* m = MakeManager();
    engine::Time::SetTimeScale(0);
    AudioItem* music = m->PlaySound(Clip(10), AudioMixerGroupType::BgMusic, true);
    int finished = 0;
    music->SmoothVolumn(0, 5, [&] { ++finished; });
    EXPECT_LT(music->Source()->volume(), 1);  // the first step is taken at once
    Run(0.5f);
    EXPECT_EQ(finished, 0);
    Run(1.5f);
    EXPECT_EQ(finished, 1);
    EXPECT_LE(music->Source()->volume(), 0.01f);
    EXPECT_GT(music->Source()->volume(), 0);  // approached, not snapped

    // A target the source cannot reach (above 1) still ends.
    music->SmoothVolumn(2, 10, [&] { ++finished; });
    Run(2);
    EXPECT_EQ(finished, 2);

    music->SmoothVolumn(0, 0.5f, [&] { ++finished; });
    music->PauseImmedietely();
    Run(5);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0);
    EXPECT_FALSE(music->IsPlaying());
    music->UnpauseImmedietely();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Source()->volume(), 1);
}

TEST_F(AudioManagerTest, WithoutAUsableTemplateSoundsStillPlayOnPlainPlayers) {
    AudioManager* m = MakeManager();
    m->audioItemPrefab.SetPath("");
    m->PlaySFX(Clip(0.1f));
    m->PlaySFX(Clip(0.1f));
    EXPECT_EQ(log.Count("audioItemPrefab", engine::LogType::Error), 1);
    ASSERT_EQ(m->transform()->childCount(), 2);
    AudioItem* item = m->transform()->GetChild(0)->gameObject()->GetComponent<AudioItem>();
    EXPECT_TRUE(item->IsPlaying());
    Run(0.3f);
    EXPECT_TRUE(IsIdle(m, item));

    // A manager without a mixer plays straight to the listener.
    m->mainMixer = nullptr;
    m->PlaySFX(Clip(0.1f));
    EXPECT_EQ(item->Source()->outputAudioMixerGroup(), nullptr);
}

}  // namespace
}  // namespace KilnExtension::Audio

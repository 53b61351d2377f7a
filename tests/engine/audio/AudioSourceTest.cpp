// Play state over real time: clips end, loops don't, one-shots overlap, pauses hold, and game
// time standing still (time scale 0) does not stop sounds.
#include "engine/audio/AudioListener.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace audiotest {
namespace {

TEST_F(AudioTest, NonLoopingClipPlaysForItsLengthOfRealTimeEvenAtTimeScaleZero) {
    struct Case {
        const char* name;
        float timeScale;
        bool loop;
        bool playingAfter;
    };
    const Case cases[] = {
        {"normal", 1, false, false},
        {"paused game", 0, false, false},
        {"slow motion", 0.25f, false, false},
        {"looping", 1, true, true},
        {"looping, paused game", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(c.timeScale);
        AudioSource* src = Source(Clip(2));
        src->SetLoop(c.loop);
        src->Play();
        Run(1.9f);
        EXPECT_TRUE(src->isPlaying());
        EXPECT_NEAR(src->time(), 1.9f, 0.02f);
        Run(0.2f);
        EXPECT_EQ(src->isPlaying(), c.playingAfter);
        EXPECT_NEAR(src->time(), c.loop ? 0.1f : 0.0f, 0.02f);
        Object::Destroy(src->gameObject());
        loop.Step();
    }
}

TEST_F(AudioTest, ListenerPauseHoldsSourcesExceptThoseThatIgnoreIt) {
    AudioSource* music = Source(Clip(1));
    AudioSource* ui = Source(Clip(1));
    ui->SetIgnoreListenerPause(true);
    music->Play();
    ui->Play();
    loop.Step();
    AudioListener::SetPause(true);
    Run(2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 1.0f / 60, 1e-4f);
    EXPECT_FALSE(ui->isPlaying());
    AudioListener::SetPause(false);
    Run(1);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapTheClipAndEachOtherAndStopEndsThemAll) {
    AudioSource* src = Source(Clip(3));
    src->SetVolume(0.8f);
    src->Play();
    src->PlayOneShot(Clip(0.5f, "Blip"), 0.5f);
    src->PlayOneShot(Clip(1, "Blip2"));
    src->PlayOneShot(nullptr);  // ignored
    loop.Step();
    ASSERT_EQ(backend->voices().size(), 3u);
    EXPECT_FLOAT_EQ(backend->voices()[1].gain, 0.4f);
    EXPECT_FALSE(backend->voices()[1].loop);

    Run(0.6f);
    EXPECT_EQ(backend->voices().size(), 2u);
    EXPECT_NEAR(src->time(), 0.6f + 1.0f / 60, 0.02f);  // the one-shots never moved the clip

    src->Stop();
    loop.Step();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(backend->voices().empty());

    // Without a clip of its own a source is playing while a one-shot sounds.
    AudioSource* sfx = Source(nullptr);
    sfx->PlayOneShot(Clip(0.5f));
    EXPECT_TRUE(sfx->isPlaying());
    Run(0.6f);
    EXPECT_FALSE(sfx->isPlaying());
}

TEST_F(AudioTest, PauseHoldsPositionAndPlayRestarts) {
    AudioSource* src = Source(Clip(2));
    src->Play();
    Run(0.5f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    Run(1);
    EXPECT_NEAR(src->time(), 0.5f, 0.02f);
    src->UnPause();
    Run(0.5f);
    EXPECT_NEAR(src->time(), 1.0f, 0.02f);
    src->Play();
    EXPECT_FLOAT_EQ(src->time(), 0);
    EXPECT_TRUE(src->isPlaying());

    src->Stop();
    src->SetTime(1.5f);
    src->Play();  // a seek while stopped is where the next Play starts
    Run(0.4f);
    EXPECT_TRUE(src->isPlaying());
    Run(0.2f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, PitchAndDelayShapeTheTimeline) {
    AudioSource* fast = Source(Clip(2));
    fast->SetPitch(2);
    fast->Play();
    AudioSource* late = Source(Clip(1));
    late->PlayDelayed(1);
    Run(0.9f);
    EXPECT_TRUE(fast->isPlaying());
    EXPECT_TRUE(late->isPlaying());  // waiting counts as playing
    EXPECT_FLOAT_EQ(late->time(), 0);
    EXPECT_EQ(backend->voices().size(), 1u);  // but is not heard yet
    Run(0.2f);
    EXPECT_FALSE(fast->isPlaying());
    Run(0.8f);
    EXPECT_TRUE(late->isPlaying());
    Run(0.2f);
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioTest, ClipChangesActivationAndPlayOnAwake) {
    AudioSource* src = Source(Clip(2));
    src->Play();
    src->SetClip(Clip(1, "Other"));
    EXPECT_FALSE(src->isPlaying());  // a new clip stops the old one

    src->Play();
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    ASSERT_EQ(log.Count("Can not play a disabled audio source", LogType::Warning), 1);

    src->SetPlayOnAwake(true);
    src->gameObject()->SetActive(true);  // every activation plays on awake
    EXPECT_TRUE(src->isPlaying());
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(AudioSystem::activeSourceCount(), 0);

    // A source authored with a clip plays as soon as its object becomes active.
    GameObject* go = GameObject::Create("Music");
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    music->SetClip(Clip(1));
    go->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
}

// A source destroyed from its own Update (a one-shot effect cleaning up) must not leave the
// system pointing at it.
class SelfDestroyingSpeaker : public Behaviour {
public:
    void Update() override {
        if (Time::frameCount() == 3) Object::Destroy(gameObject());
    }
};

TEST_F(AudioTest, DestroyedSourcesLeaveTheSystem) {
    AudioSource* a = Source(Clip(5));
    a->gameObject()->AddComponent<SelfDestroyingSpeaker>();
    a->Play();
    AudioSource* b = Source(Clip(5));
    b->Play();
    Run(0.2f);
    EXPECT_EQ(AudioSystem::activeSourceCount(), 1);
    EXPECT_TRUE(b->isPlaying());
    ASSERT_EQ(backend->voices().size(), 1u);
}

}  // namespace
}  // namespace audiotest

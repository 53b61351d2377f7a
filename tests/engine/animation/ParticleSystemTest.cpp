// Particle systems: how long a system counts as playing, stopping with and without clearing,
// the stop actions, emission counts, and which clock drives the simulation.
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace animtest {
namespace {

// Checks how long particle systems play, how many particles they hold and what happens when they
// stop, by stepping the loop in 1/60 s frames. Make returns a configured system that is not
// playing; a test starts it with Play or Emit, and PlayingFor counts the frames until it no longer
// plays. Stop actions show through this listener on the same object, or through a Ref that turns
// false once the object is destroyed. Expected numbers are rate times time, with a small tolerance
// where the exact frame of a birth or death matters.
class StopListener : public Behaviour, public IParticleSystemStoppedHandler {
public:
    int calls = 0;
    void OnParticleSystemStopped() override { ++calls; }
};

class ParticleTest : public AnimationTest {
public:
    // A stopped system (not playing on awake) with the given timing.
    ParticleSystem* Make(float duration, float lifetime, bool loopIt, float rate = 20) {
        GameObject* go = GameObject::Create("Effect");
        // Switched off while the component is added: playOnAwake is on by default and would start
        // the system before it could be cleared.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main().playOnAwake = false;
        go->SetActive(true);
        ps->main().duration = duration;
        ps->main().startLifetime = lifetime;
        ps->main().loop = loopIt;
        ps->emission().rateOverTime = rate;
        return ps;
    }
    // Seconds of frames until the system stops playing, or -1 within `limit` seconds.
    float PlayingFor(ParticleSystem* ps, float limit = 10) {
        // Counts frames instead of adding up fractions of a second; the default limit of 10 s is
        // 600 frames.
        for (int frame = 1; frame <= limit * 60; ++frame) {
            loop.Step();
            if (!ps->isPlaying()) return frame / 60.0f;
        }
        return -1;
    }
};

TEST_F(ParticleTest, PlaysForDurationPlusLifetimeUnlessLooping) {
    struct Case {
        const char* name;
        float duration, lifetime, delay;
        bool loop;
        float rate;
        float playingFor;  // -1: still playing after 10 s
    };
    // The expected time is delay + duration + lifetime, such as 0.5 + 1 + 0.5 = 2.0. With a rate
    // of 0 there is no particle to wait for, so the 3 s lifetime does not count.
    const Case cases[] = {
        {"one shot", 1, 0.5f, 0, false, 20, 1.5f},
        {"long-lived particles", 0.5f, 2, 0, false, 20, 2.5f},
        {"start delay", 1, 0.5f, 0.5f, false, 20, 2.0f},
        {"no emission ends with its duration", 1, 3, 0, false, 0, 1.0f},
        {"looping", 1, 0.5f, 0, true, 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = Make(c.duration, c.lifetime, c.loop, c.rate);
        ps->main().startDelay = c.delay;
        ps->Play();
        EXPECT_TRUE(ps->isPlaying());
        const float t = PlayingFor(ps);
        if (c.playingFor < 0) {
            EXPECT_LT(t, 0);
            EXPECT_GT(ps->particleCount(), 0);
        } else {
            // Allows two and a half frames, about 0.04 s, for the frame in which the last particle
            // is born or dies.
            EXPECT_NEAR(t, c.playingFor, 2.5f / 60);
            EXPECT_TRUE(ps->isStopped());
            EXPECT_EQ(ps->particleCount(), 0);
        }
        // The step lets the destruction take place before the next case.
        Object::Destroy(ps->gameObject());
        loop.Step();
    }
}

TEST_F(ParticleTest, StopEndsEmissionAndClearingEndsTheSystemAtOnce) {
    ParticleSystem* ps = Make(5, 1, true);
    ps->Play();
    loop.Run(30);
    ps->Stop();
    // Stopping by default ends emission, but the system is not yet stopped while particles remain:
    // isPlaying and isStopped are both false here.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isStopped());  // its particles live on
    const int alive = ps->particleCount();
    // 30 frames at 20 per second give 10 particles.
    EXPECT_NEAR(alive, 10, 1);
    // Now at 1.25 s: with a lifetime of 1 s, those born before 0.25 s are gone, which is half of
    // them.
    loop.Run(45);  // particles born in the first half second die between 1.05 and 1.5 s
    EXPECT_NEAR(ps->particleCount(), alive / 2, 1);
    // 91 frames in all, just over 1.5 s, when the last particle dies.
    loop.Run(16);
    EXPECT_TRUE(ps->isStopped());

    ps->Play();
    loop.Run(30);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    loop.Run(30);
    ps->Pause();
    const int held = ps->particleCount();
    // Two seconds, longer than a particle lives, so an unchanged count proves that ageing stands
    // still too.
    loop.Run(120);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), held);
    ps->Play();  // resumes
    EXPECT_TRUE(ps->isPlaying());
    // Goes on from the 30 frames played before the pause; the pause itself adds nothing.
    EXPECT_NEAR(ps->time(), 0.5f, 1e-3f);
}

TEST_F(ParticleTest, StopActionRunsOnceWhenTheSystemStops) {
    struct Case {
        ParticleSystemStopAction action;
        bool alive, active;
        int callbacks;
    };
    const Case cases[] = {{ParticleSystemStopAction::None, true, true, 0},
                          {ParticleSystemStopAction::Disable, true, false, 0},
                          {ParticleSystemStopAction::Destroy, false, false, 0},
                          {ParticleSystemStopAction::Callback, true, true, 1}};
    for (const Case& c : cases) {
        for (bool stoppedByCall : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) +
                         (stoppedByCall ? " Stop()" : " end of play"));
            ParticleSystem* ps = Make(0.5f, 0.25f, false);
            ps->main().stopAction = c.action;
            auto* listener = ps->gameObject()->AddComponent<StopListener>();
            // After a Destroy action `ps` and `listener` point to nothing valid; the Ref can still
            // be asked.
            Ref<GameObject> object = ps->gameObject();
            ps->Play();
            // 10 frames are 0.17 s, well inside the 0.5 s duration, so the stop by call comes in
            // the middle of play.
            loop.Run(10);
            if (stoppedByCall) {
                ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
                // The action waits for a later frame, so a caller can go on using the object after
                // Stop returns.
                EXPECT_TRUE(object->activeSelf());  // never inside the call
                EXPECT_EQ(listener->calls, 0);
            }
            // With the first 10 frames this makes 1.17 s, past the 0.75 s the system needs to end
            // by itself.
            loop.Run(60);
            ASSERT_EQ(static_cast<bool>(object), c.alive);
            if (!c.alive) continue;
            EXPECT_EQ(object->activeSelf(), c.active);
            EXPECT_EQ(listener->calls, c.callbacks);
            // Another second shows that the action does not fire again.
            loop.Run(60);
            EXPECT_EQ(listener->calls, c.callbacks);
            Object::Destroy(object.get());
            loop.Step();
        }
    }
}

TEST_F(ParticleTest, EmissionCountsRateBurstsEmitAndTheCap) {
    ParticleSystem* ps = Make(1, 5, false, 10);
    // The values are time, count, cycles and interval: 30 particles at the start, and below it 5
    // particles three times from 0.5 s on, 0.1 s apart.
    ps->emission().bursts.push_back({0, 30, 1, 0.01f});
    ps->emission().bursts.push_back({0.5f, 5, 3, 0.1f});
    ps->Play();
    // 1.5 s covers the duration and all the bursts but stays within the 5 s lifetime, so the
    // emitted and the living counts agree.
    loop.Run(90);
    EXPECT_EQ(ps->emittedCount(), 10 + 30 + 15);
    EXPECT_EQ(ps->particleCount(), 55);

    ParticleSystem* capped = Make(1, 5, false, 100);
    capped->main().maxParticles = 20;
    capped->Play();
    // Half a second at 100 per second would give 50 without the cap.
    loop.Run(30);
    EXPECT_EQ(capped->particleCount(), 20);

    // Emit on a stopped system shows particles without starting it, and fires no stop action.
    ParticleSystem* puff = Make(1, 0.5f, false);
    puff->main().stopAction = ParticleSystemStopAction::Disable;
    puff->Emit(7);
    EXPECT_EQ(puff->particleCount(), 7);
    EXPECT_FALSE(puff->isPlaying());
    // Particles alone keep it from counting as stopped, though it never played.
    EXPECT_FALSE(puff->isStopped());
    // 0.67 s outlasts the 0.5 s lifetime. The object stays active below because the Disable action
    // did not run.
    loop.Run(40);
    EXPECT_TRUE(puff->isStopped());
    EXPECT_TRUE(puff->gameObject()->activeSelf());
}

TEST_F(ParticleTest, SimulationFollowsGameTimeUnlessUnscaled) {
    ParticleSystem* world = Make(1, 0.5f, false);
    ParticleSystem* ui = Make(1, 0.5f, false);
    ui->main().useUnscaledTime = true;
    world->Play();
    ui->Play();
    Time::SetTimeScale(0);
    // Two seconds of frames, more than the 1.5 s the unscaled system needs; the other has not
    // moved at all.
    loop.Run(120);
    EXPECT_TRUE(world->isPlaying());
    EXPECT_FLOAT_EQ(world->time(), 0);
    EXPECT_FALSE(ui->isPlaying());

    Time::SetTimeScale(1);
    // Its whole 1.5 s still lies ahead, and at double speed that takes 0.75 s.
    world->main().simulationSpeed = 2;
    EXPECT_NEAR(PlayingFor(world), 0.75f, 2.5f / 60);
}

TEST_F(ParticleTest, ActivationPlaysOnAwakeAndDeactivationClears) {
    GameObject* go = GameObject::Create("Dust");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Destroy makes an unwanted stop action visible: the Ref below would turn false.
    ps->main().stopAction = ParticleSystemStopAction::Destroy;
    Ref<GameObject> ref = go;
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());  // playOnAwake is on by default
    loop.Run(30);
    go->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    loop.Run(5);
    EXPECT_TRUE(ref);  // no stop action for a deactivated system

    // Children follow Play and Stop unless told otherwise.
    go->SetActive(true);
    // No frame runs from here on, so a pending Destroy action cannot remove the object during the
    // checks below.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    GameObject* child = GameObject::Create("Sparks");
    child->transform()->SetParent(go->transform());
    auto* sparks = child->AddComponent<ParticleSystem>();
    // Stops the child by itself, so that playing afterwards can be credited to the parent's Play.
    sparks->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    EXPECT_TRUE(sparks->isPlaying());
    // `false` leaves the children out; the plain Stop below includes them.
    ps->Stop(false);
    EXPECT_TRUE(sparks->isPlaying());
    ps->Stop();
    EXPECT_FALSE(sparks->isPlaying());
}

// Content names the modules' fields and kinds by name; the effect plays once and cleans up.
TEST_F(ParticleTest, AuthoredEffectPlaysOnceAndDestroysItself) {
    // The template names component types, which must be registered before it is read.
    RegisterAssetTypes();
    std::shared_ptr<Template> puff = Resources::LoadTemplate("Effects/Puff");
    ASSERT_TRUE(puff);
    GameObject* go = Instantiate(puff);
    ASSERT_TRUE(go);
    auto* ps = go->GetComponent<ParticleSystem>();
    auto* anim = go->GetComponent<Animator>();
    ASSERT_TRUE(ps && anim);
    EXPECT_EQ(ps->main().stopAction, ParticleSystemStopAction::Destroy);
    EXPECT_EQ(anim->updateMode(), AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(anim->parameterCount(), 2);
    EXPECT_TRUE(ps->isPlaying());
    Ref<GameObject> ref = go;
    loop.Step();
    EXPECT_EQ(ps->particleCount(), 12);
    loop.Run(40);
    // After 41 frames, about 0.68 s, the effect has ended and its object is gone, so `ps` and
    // `anim` must not be used any more.
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
}  // namespace animtest

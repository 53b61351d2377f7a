// A particle effect's life as the game sees it: play, stop, pause, clear, emission over time
// and in bursts, a simulated particle count, and what happens when the effect ends.
#pragma once

#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/core/Behaviour.h"

namespace engine {

class ParticleSystem;

enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// Content writes the stop action by name ("Destroy") or by number.
template <>
struct FieldTraits<ParticleSystemStopAction> {
    static void Visit(Reflector& r, ParticleSystemStopAction& value);
};

// Implemented by behaviours on the same GameObject as a ParticleSystem whose stopAction is
// Callback; called when the system stops.
class IParticleSystemStoppedHandler {
public:
    virtual void OnParticleSystemStopped() = 0;

protected:
    ~IParticleSystemStoppedHandler() = default;
};

// Life of a system: stopped -> Play -> emitting for `duration` (after `startDelay`; for ever when
// `loop`) -> not emitting while particles live -> stopped once the last particle has died. The
// system counts as playing through all of that: a non-looping system stops duration + lifetime
// after it started. Stop(StopEmitting) ends emission at once (isPlaying() false, isStopped() only
// once the particles are gone); StopEmittingAndClear removes them too. Reaching the stopped state
// after a Play runs the stop action: Disable deactivates the object, Destroy destroys it,
// Callback calls OnParticleSystemStopped on the object's IParticleSystemStoppedHandler behaviours.
// The action runs in the next simulation step (the same frame when the system stops by itself or
// is stopped before the PostLateUpdate phase), never inside the Stop or Clear call.
//
// Simulation runs once per frame in the loop's PostLateUpdate phase (after LateUpdate), on game time, or
// real time with useUnscaledTime, times simulationSpeed. Enabling the object plays the system when
// playOnAwake is set (every activation); deactivating it clears it without a stop action.
class ParticleSystem : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(ParticleSystem, Behaviour)

    struct MainModule {
        float duration = 5;  // [s] of emission per cycle, > 0
        bool loop = true;
        float startDelay = 0;       // [s] before emission starts, >= 0
        float startLifetime = 5;    // [s] each particle lives, > 0
        float startSpeed = 5;       // [m/s], kept for content (no motion is simulated)
        float startSize = 1;        // [m], kept for content
        float simulationSpeed = 1;  // >= 0
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;  // >= 0; emission beyond it is dropped
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        void Reflect(Reflector& r);
    };
    struct Burst {
        float time = 0;  // [s] into the cycle
        int count = 30;
        int cycleCount = 1;            // repetitions, >= 1
        float repeatInterval = 0.01f;  // [s] between repetitions, > 0
        void Reflect(Reflector& r);
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second, >= 0
        std::vector<Burst> bursts;
        void Reflect(Reflector& r);
    };

    ParticleSystem() = default;
    ~ParticleSystem() override;

    // Settings are read as the system runs; change them while stopped for a clean effect.
    MainModule& main() { return mainModule; }
    const MainModule& main() const { return mainModule; }
    EmissionModule& emission() { return emissionModule; }
    const EmissionModule& emission() const { return emissionModule; }

    // With children: the same call on every ParticleSystem in the object's active children.
    // Play on a playing system does nothing; on a paused one resumes; otherwise starts from 0.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every particle (a system that was only waiting for its particles stops now).
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not (it does not start the system).
    void Emit(int count);

    bool isPlaying() const { return state == State::Playing; }
    bool isEmitting() const;
    bool isPaused() const { return state == State::Paused; }
    bool isStopped() const { return state == State::Stopped && particles.empty(); }
    int particleCount() const { return static_cast<int>(particles.size()); }
    // Playback time [s] within the current cycle (from the end of the start delay).
    float time() const { return playTime; }
    // Total emitted since the last Play (bursts and Emit included), for tests and effects.
    int emittedCount() const { return emitted; }

    // One simulation step of `deltaTime` [s] before simulationSpeed (the loop calls it every frame).
    void Simulate(float deltaTime);

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Stopping, Paused };
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void PauseSelf();
    void ClearSelf();
    void EmitAt(int count, float age);
    void EmitSpan(float from, float to, float frameEnd);
    void Finish();
    template <class F>
    void ForTree(bool withChildren, F&& f);

    MainModule mainModule;
    EmissionModule emissionModule;
    std::vector<float> particles;  // remaining life [s] of each particle
    State state = State::Stopped;
    State pausedFrom = State::Stopped;
    float delayLeft = 0;
    float playTime = 0;
    float rateCarry = 0;  // fractional particles owed by the rate
    bool emitting = false;
    bool played = false;     // the stop action is due when this run ends
    bool actionDue = false;  // the run ended; the action runs in the next simulation step
    int emitted = 0;
    int systemSlot = -1;
};

}  // namespace engine

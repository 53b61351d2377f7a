/*
 * Runs particle effects as a state machine over a list of remaining lifetimes, with no motion or
 * drawing. The public calls go through ForTree to the matching Self method of one system or of a
 * whole tree, while time passes only in Simulate, which the frame loop calls for systems
 * registered by OnEnable. A step runs a pending stop action, ages the living particles, emits new
 * ones through EmitSpan and EmitAt, and last checks whether the run is over. A run ends through
 * Finish, which queues the stop action, or through OnDisable, which does not.
 */
#include "engine/animation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/animation/detail/EnumField.h"
#include "engine/animation/detail/Registry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
FrameRegistry<ParticleSystem>& ParticleSystems();
}  // namespace detail

namespace {
// The numbers must match the values of ParticleSystemStopAction.
const detail::EnumName kStopActions[] = {{"None", 0}, {"Disable", 1}, {"Destroy", 2}, {"Callback", 3}};

// Replaces NaN and infinity, so that one bad setting cannot spread into the timers and lifetimes.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

void FieldTraits<ParticleSystemStopAction>::Visit(Reflector& r, ParticleSystemStopAction& value) {
    detail::VisitEnum(r, value, kStopActions, "stop action");
}

void ParticleSystem::MainModule::Reflect(Reflector& r) {
    r.Field("duration", duration);
    r.Field("loop", loop);
    r.Field("startDelay", startDelay);
    r.Field("startLifetime", startLifetime);
    r.Field("startSpeed", startSpeed);
    r.Field("startSize", startSize);
    r.Field("simulationSpeed", simulationSpeed);
    r.Field("useUnscaledTime", useUnscaledTime);
    r.Field("playOnAwake", playOnAwake);
    r.Field("maxParticles", maxParticles);
    r.Field("stopAction", stopAction);
}

void ParticleSystem::Burst::Reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("count", count);
    r.Field("cycleCount", cycleCount);
    r.Field("repeatInterval", repeatInterval);
}

void ParticleSystem::EmissionModule::Reflect(Reflector& r) {
    r.Field("enabled", enabled);
    r.Field("rateOverTime", rateOverTime);
    r.Field("bursts", bursts);
}

// The frame hook calls Simulate through the registry's plain pointers, so a destroyed system must
// leave the list.
ParticleSystem::~ParticleSystem() {
    detail::ParticleSystems().Remove(systemSlot);
}

void ParticleSystem::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("main", mainModule);
    r.Field("emission", emissionModule);
}

void ParticleSystem::OnEnable() {
    InstallAnimationHooks();
    // Plays this system alone, not its tree, and only after the hooks and the registry entry that
    // will drive it are in place.
    detail::ParticleSystems().Add(this, systemSlot);
    if (mainModule.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    detail::ParticleSystems().Remove(systemSlot);
    particles.clear();
    // Back to Stopped without Finish, so no stop action is queued. It also lets PlaySelf start
    // from 0 at the next activation; a leftover Playing would make it return early and a leftover
    // Paused would resume the old run.
    state = State::Stopped;
    emitting = false;
    played = false;
    actionDue = false;
    playTime = 0;
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(this);
        return;
    }
    for (ParticleSystem* ps : GetComponentsInChildren<ParticleSystem>()) f(ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) { ps->PlaySelf(); });
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem* ps) { ps->StopSelf(behavior); });
}
void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) { ps->PauseSelf(); });
}
void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem* ps) { ps->ClearSelf(); });
}

// Resuming keeps playTime, delayLeft and rateCarry. A Stopping system falls through and starts
// again from 0, keeping the particles still alive.
void ParticleSystem::PlaySelf() {
    if (!isActiveAndEnabled()) return;
    if (state == State::Playing) return;
    if (state == State::Paused) {
        state = pausedFrom;
        return;
    }
    state = State::Playing;
    emitting = true;
    played = true;
    // Playing again before the next step cancels the stop action of the run that just ended.
    actionDue = false;
    playTime = 0;
    rateCarry = 0;
    emitted = 0;
    delayLeft = std::max(0.0f, Finite(mainModule.startDelay, 0));
    // Reserves up to the cap once, so emission does not reallocate during the run unless
    // maxParticles is raised.
    particles.reserve(static_cast<std::size_t>(std::max(0, mainModule.maxParticles)));
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    // Undoes the pause first, so a paused run goes through the same Stopping and Finish path as a
    // running one.
    if (state == State::Paused) state = pausedFrom;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles.clear();
    emitting = false;
    if (state == State::Playing) state = State::Stopping;
    // With nothing alive, for example during the start delay, the run ends here instead of waiting
    // for a step.
    if (state == State::Stopping && particles.empty()) Finish();
}

void ParticleSystem::PauseSelf() {
    // A second Pause must not overwrite pausedFrom with Paused, or the system could never resume.
    if (state != State::Playing && state != State::Stopping) return;
    pausedFrom = state;
    state = State::Paused;
}

void ParticleSystem::ClearSelf() {
    particles.clear();
    // A Playing system carries on after a clear; if its emission was already over, the next step
    // that advances time finishes it.
    if (state == State::Stopping) Finish();
}

void ParticleSystem::Emit(int count) {
    if (count > 0) EmitAt(count, 0);
}

bool ParticleSystem::isEmitting() const {
    return state == State::Playing && emitting && delayLeft <= 0;
}

// Adds up to `count` particles that are already `age` seconds old. Those beyond the cap are
// neither stored nor counted in `emitted`.
void ParticleSystem::EmitAt(int count, float age) {
    const std::size_t cap = static_cast<std::size_t>(std::max(0, mainModule.maxParticles));
    const float life = std::max(0.0f, Finite(mainModule.startLifetime, 0)) - age;
    for (int i = 0; i < count && particles.size() < cap; ++i) {
        ++emitted;
        // A particle whose whole life fell inside this step was born and died unseen.
        if (life > 0) particles.push_back(life);
    }
}

// Emission due in the cycle interval [from, to); `frameEnd` is the cycle time at the end of this
// step, so a particle born at t has already aged frameEnd - t.
void ParticleSystem::EmitSpan(float from, float to, float frameEnd) {
    if (!emissionModule.enabled || to <= from) return;
    const float rate = std::max(0.0f, Finite(emissionModule.rateOverTime, 0));
    if (rate > 0) {
        // With rate 10, a carry of 0.5 and a span of 0.25 s, 3 particles are owed. They are born
        // 0.05, 0.15 and 0.25 s into the span, and the carry drops to 0.
        const float owed = rateCarry + rate * (to - from);
        // The tolerance keeps a particle due exactly at the end of the span from being lost to
        // rounding (10 per second over 1 s is 10, not 9).
        const int n = static_cast<int>(std::floor(owed + 1e-4f));
        for (int k = 0; k < n; ++k) {
            const float t = from + (static_cast<float>(k + 1) - rateCarry) / rate;
            EmitAt(1, std::max(0.0f, frameEnd - t));
        }
        // The tolerance can round n up past `owed`, hence the clamp at 0.
        rateCarry = std::max(0.0f, owed - static_cast<float>(n));
    }
    for (const Burst& b : emissionModule.bursts) {
        const int cycles = std::max(1, b.cycleCount);
        const float interval = b.repeatInterval > 0 ? b.repeatInterval : 0.01f;
        for (int c = 0; c < cycles; ++c) {
            // No record is kept of which bursts have fired: the half-open interval gives each
            // repetition to exactly one span. Time 1, cycleCount 3 and repeatInterval 0.5 fire at
            // 1, 1.5 and 2 s; a repetition at or after the end of the cycle does not fire.
            const float t = b.time + static_cast<float>(c) * interval;
            if (t >= from && t < to) EmitAt(std::max(0, b.count), std::max(0.0f, frameEnd - t));
        }
    }
}

// Only flags the action, so Disable, Destroy or a callback cannot run while ForTree is still
// walking the tree. `played` is cleared so that one Play leads to one action at most.
void ParticleSystem::Finish() {
    state = State::Stopped;
    emitting = false;
    playTime = 0;
    delayLeft = 0;
    if (played) actionDue = true;
    played = false;
}

void ParticleSystem::Simulate(float deltaTime) {
    if (actionDue) {
        // Cleared before the action runs, so a handler that plays and stops the system again can
        // queue a new one.
        actionDue = false;
        switch (mainModule.stopAction) {
            case ParticleSystemStopAction::None:
                break;
            case ParticleSystemStopAction::Disable:
                if (gameObject()) gameObject()->SetActive(false);
                return;
            case ParticleSystemStopAction::Destroy:
                Object::Destroy(gameObject());
                return;
            case ParticleSystemStopAction::Callback:
                for (IParticleSystemStoppedHandler* h : GetComponents<IParticleSystemStoppedHandler>())
                    h->OnParticleSystemStopped();
                // Ends the step here, so a run that a handler has just started gets its first time
                // in the next step.
                return;
        }
    }
    if (state == State::Paused) return;
    // A stopped system may still hold particles from Emit; those go on ageing below.
    if (state == State::Stopped && particles.empty()) return;
    float d = Finite(deltaTime, 0) * std::max(0.0f, Finite(mainModule.simulationSpeed, 1));
    // With no time passing, nothing ages and no run ends, but a due stop action has already run
    // above.
    if (d <= 0) return;

    // Ageing comes before emission because new particles are stored with their age in this step
    // already taken off; the other order would age them twice.
    std::erase_if(particles, [d](float& life) {
        life -= d;
        return life <= 0;
    });

    if (state == State::Playing && emitting) {
        float remaining = d;
        if (delayLeft > 0) {
            // A step of 0.5 s with 0.2 s of delay left emits for the last 0.3 s.
            const float used = std::min(delayLeft, remaining);
            delayLeft -= used;
            remaining -= used;
        }
        // A positive length is needed for the loop below to make progress.
        const float duration = mainModule.duration > 0 ? mainModule.duration : 0.0001f;
        while (remaining > 0 && emitting) {
            const float span = std::min(remaining, duration - playTime);
            // The frame end is given in this cycle's time, even past the cycle's end. With
            // duration 5, playTime 4.9 and 0.3 s remaining, the span is 4.9 to 5 and the frame end
            // 5.2; the next pass then covers 0 to 0.2 of the new cycle.
            EmitSpan(playTime, playTime + span, playTime + remaining);
            playTime += span;
            remaining -= span;
            if (playTime >= duration) {
                if (mainModule.loop) {
                    playTime = 0;
                } else {
                    playTime = duration;
                    emitting = false;
                }
            }
        }
    }
    // `emitting` stays true during the start delay, so a system still waiting to emit does not
    // finish here.
    if (state == State::Playing && !emitting && particles.empty()) Finish();
    if (state == State::Stopping && particles.empty()) Finish();
}

}  // namespace engine

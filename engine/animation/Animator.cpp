/*
 * Plays a controller's state machines: setters change parameter values, Play and the fades leave
 * one request per layer, and Evaluate turns both into state changes. Parameter access, state-info
 * queries, requests and Evaluate first call EnsureBound, which copies the controller's defaults
 * into params and layers again when the controller or its version has changed. Evaluate then takes
 * the layers in order: apply the request, advance time, finish a fade, check transitions. Layers
 * share one set of parameters, so a trigger consumed by one layer is already off for the later
 * ones.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <string>

#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/animation/detail/Registry.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

namespace engine {

namespace detail {
// Defined in AnimatorTypes.cpp and repeated here by hand, so a change to its parameters shows up
// only when linking.
std::string HashName(int hash);
FrameRegistry<Animator>& Animators();
}  // namespace detail

namespace {
using T = AnimatorControllerParameterType;
// parameters() returns a reference, so without a controller it needs an empty list that outlives
// the call.
const std::vector<AnimatorControllerParameter> kNoParameters;
}  // namespace

Animator::Animator() = default;

// Runs even if the animator was never enabled and systemSlot is still -1, so Remove has to accept
// that slot.
Animator::~Animator() {
    detail::Animators().Remove(systemSlot);
}

void Animator::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("runtimeAnimatorController", controller);
    r.Field("speed", playbackSpeed);
    r.Field("updateMode", mode);
    r.Field("keepAnimatorStateOnDisable", keepState);
    if (r.IsReading()) {
        // Written as a negation so that NaN, for which >= is false, also becomes 1.
        if (!(playbackSpeed >= 0)) playbackSpeed = 1;
        boundController = nullptr;  // rebind to whatever was read
    }
}

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnEnable() {
    InstallAnimationHooks();
    detail::Animators().Add(this, systemSlot);
}

// Unless keepState is set, this also drops a running fade and any request not yet applied. Bind
// dereferences the controller, hence the check.
void Animator::OnDisable() {
    detail::Animators().Remove(systemSlot);
    if (!keepState && controller) Bind();
}

// Binds at once instead of waiting for EnsureBound, so values set under the old controller are
// gone when this returns. Clearing warnedNoController lets the missing-controller warning show
// again after a change to null.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> value) {
    controller = std::move(value);
    warnedNoController = false;
    if (controller) {
        Bind();
    } else {
        params.clear();
        layers.clear();
        boundController = nullptr;
    }
}

void Animator::Rebind() {
    if (controller) Bind();
}

// Returns false only without a controller. A changed pointer or version calls Bind, which resets
// every parameter and layer, so pointers into params or layers must not be kept across this call.
bool Animator::EnsureBound() {
    if (!controller) return false;
    if (boundController != controller.get() || boundVersion != controller->version()) Bind();
    return true;
}

// Needs a controller. Params keep the controller's order because built conditions refer to them by
// index, and the fresh LayerState values drop fades and unapplied requests.
void Animator::Bind() {
    const std::vector<RuntimeAnimatorController::BuiltLayer>& built = controller->built();
    boundController = controller.get();
    boundVersion = controller->version();
    params.clear();
    for (const AnimatorControllerParameter& p : controller->parameters())
        params.push_back(Param{p.nameHash(), p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    layers.assign(built.size(), LayerState{});
    for (std::size_t i = 0; i < built.size(); ++i) layers[i].state = built[i].defaultState;
}

// FirstWarning gets only the hash, so a missing parameter and a wrong type are not told apart when
// repeats are held back. Calls by id pass an empty name, and HashName supplies the text.
void Animator::Warn(int hash, std::string_view name, const char* message) {
    const bool first = controller ? controller->FirstWarning(hash) : true;
    if (!first) return;
    const std::string shown = name.empty() ? detail::HashName(hash) : std::string(name);
    Debug::LogWarning("Parameter '" + shown + "' " + message);
}

// Searches params in order and returns a pointer into it, valid until the next Bind. On null,
// setters do nothing and getters return 0 or false.
Animator::Param* Animator::Lookup(int hash, AnimatorControllerParameterType wanted, std::string_view name) {
    if (!EnsureBound()) {
        if (!warnedNoController) {
            warnedNoController = true;
            Debug::LogWarning("Animator is not playing an AnimatorController");
        }
        return nullptr;
    }
    for (Param& p : params) {
        if (p.hash != hash) continue;
        // A trigger may be used as a bool but not the reverse: SetBool works on a Trigger, while
        // SetTrigger on a Bool gets null and changes nothing.
        const bool fits = p.type == wanted || (wanted == T::Bool && p.type == T::Trigger);
        if (fits) return &p;
        const std::string message =
            std::string("is of type ") + ToString(p.type) + ", not " + ToString(wanted) + ".";
        Warn(hash, name, message.c_str());
        return nullptr;
    }
    Warn(hash, name, "does not exist.");
    return nullptr;
}

// The name overloads hash the string and take the name table's lock at each call; the id overloads
// skip both and expect a value from StringToHash.
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = Lookup(StringToHash(name), T::Float, name)) p->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (Param* p = Lookup(id, T::Float, {})) p->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = Lookup(StringToHash(name), T::Int, name)) p->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = Lookup(id, T::Int, {})) p->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Lookup(StringToHash(name), T::Bool, name)) p->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = Lookup(id, T::Bool, {})) p->b = value;
}
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Lookup(StringToHash(name), T::Trigger, name)) p->b = true;
}
void Animator::SetTrigger(int id) {
    if (Param* p = Lookup(id, T::Trigger, {})) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Lookup(StringToHash(name), T::Trigger, name)) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (Param* p = Lookup(id, T::Trigger, {})) p->b = false;
}
float Animator::GetFloat(std::string_view name) {
    const Param* p = Lookup(StringToHash(name), T::Float, name);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) {
    const Param* p = Lookup(id, T::Float, {});
    return p ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    const Param* p = Lookup(StringToHash(name), T::Int, name);
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) {
    const Param* p = Lookup(id, T::Int, {});
    return p ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) {
    const Param* p = Lookup(StringToHash(name), T::Bool, name);
    return p && p->b;
}
bool Animator::GetBool(int id) {
    const Param* p = Lookup(id, T::Bool, {});
    return p && p->b;
}

bool Animator::HasParameter(int id) const {
    return controller && controller->FindParameter(id) >= 0;
}

int Animator::parameterCount() const {
    return controller ? static_cast<int>(controller->parameters().size()) : 0;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
    return controller ? controller->parameters() : kNoParameters;
}

int Animator::layerCount() const {
    return controller ? static_cast<int>(controller->layers().size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    if (!controller) return -1;
    const auto& ls = controller->layers();
    for (std::size_t i = 0; i < ls.size(); ++i)
        if (ls[i].name == layerName) return static_cast<int>(i);
    return -1;
}

namespace {
// Returns the lowest matching index, so a short name shared by two states picks the first; -1 when
// none matches.
int FindState(const RuntimeAnimatorController::BuiltLayer& layer, int id) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].fullPathHash == id || layer.states[i].shortNameHash == id)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

bool Animator::HasState(int layer, int stateId) const {
    if (!controller || layer < 0) return false;
    const auto& built = controller->built();
    return layer < static_cast<int>(built.size()) && FindState(built[layer], stateId) >= 0;
}

// Needs a layer in range and a bound controller. Time is passed on unwrapped: in a looping state
// 2.25 is a quarter into the third pass. A negative state, as next is outside a fade, gives an
// empty info.
AnimatorStateInfo Animator::Info(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0) return info;
    const RuntimeAnimatorController::BuiltState& s = controller->built()[layer].states[state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = time;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

// Shows the state as of the last evaluation; a Play requested since then is not visible yet.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!EnsureBound()) return {};
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        Debug::LogWarning("Invalid Layer Index '" + std::to_string(layer) + "'");
        return {};
    }
    return Info(layer, layers[layer].state, layers[layer].time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!EnsureBound()) return {};
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        Debug::LogWarning("Invalid Layer Index '" + std::to_string(layer) + "'");
        return {};
    }
    return Info(layer, layers[layer].next, layers[layer].nextTime);
}

bool Animator::IsInTransition(int layer) {
    if (!EnsureBound() || layer < 0 || layer >= static_cast<int>(layers.size())) return false;
    return layers[layer].next >= 0;
}

// Only records the request for the next Evaluate. A second request for the same layer before then
// replaces the first, while a rejected one leaves the earlier request in place.
void Animator::Request(int stateId, int layer, float time, bool timeFixed, float fade, bool normalizedFade,
                       const char* what) {
    if (!EnsureBound()) {
        if (!warnedNoController) {
            warnedNoController = true;
            Debug::LogWarning("Animator is not playing an AnimatorController");
        }
        return;
    }
    const auto& built = controller->built();
    if (layer >= static_cast<int>(built.size()) || layer < -1) {
        Debug::LogWarning("Invalid Layer Index '" + std::to_string(layer) + "'");
        return;
    }
    int state = -1;
    if (layer >= 0) {
        state = FindState(built[layer], stateId);
    } else {
        for (std::size_t i = 0; i < built.size() && state < 0; ++i) {
            state = FindState(built[i], stateId);
            if (state >= 0) layer = static_cast<int>(i);
        }
    }
    if (state < 0) {
        Debug::LogWarning(std::string(what) + ": State could not be found");
        return;
    }
    LayerState& ls = layers[layer];
    ls.pending = state;
    ls.pendingTime = time;
    ls.pendingTimeFixed = timeFixed;
    ls.pendingFade = fade;
    ls.pendingFadeNormalized = normalizedFade;
}

// The fade of -1 makes ApplyPending switch at once instead of blending.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Request(StringToHash(stateName), layer, normalizedTime, false, -1, false, "Animator.GotoState");
}
void Animator::Play(int stateId, int layer, float normalizedTime) {
    Request(stateId, layer, normalizedTime, false, -1, false, "Animator.GotoState");
}
// A NaN, infinite or negative duration becomes 0, which also switches at once.
void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    Request(StringToHash(stateName), layer, normalizedTimeOffset, false,
            std::isfinite(normalizedTransitionDuration) ? std::max(0.0f, normalizedTransitionDuration) : 0.0f,
            true, "Animator.CrossFade");
}
void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float fixedTimeOffset) {
    Request(StringToHash(stateName), layer, fixedTimeOffset, true,
            std::isfinite(fixedTransitionDuration) ? std::max(0.0f, fixedTransitionDuration) : 0.0f, false,
            "Animator.CrossFade");
}

// Clears the request, then jumps or starts a fade. A fixed time is divided by the destination's
// length and a normalized fade is multiplied by the source's: with 2 s states, an offset of 0.5 s
// becomes 0.25 and a fade of 0.25 becomes 0.5 s.
void Animator::ApplyPending(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer) {
    const int target = ls.pending;
    ls.pending = -1;
    if (target < 0 || target >= static_cast<int>(layer.states.size())) return;
    const bool noTime = !std::isfinite(ls.pendingTime);
    float time = noTime ? 0.0f : ls.pendingTime;
    if (ls.pendingTimeFixed) time /= layer.states[target].length;
    if (noTime && target == ls.state && ls.next < 0) return;  // already there: keep playing
    float fade = ls.pendingFade;
    if (fade > 0 && ls.pendingFadeNormalized && ls.state >= 0) fade *= layer.states[ls.state].length;
    if (fade <= 0 || ls.state < 0) {
        ls.state = target;
        ls.time = time;
        ls.next = -1;
        return;
    }
    // During a running fade this replaces the destination: the source state stays, and the old
    // destination is dropped without ever becoming current.
    ls.next = target;
    ls.nextTime = time;
    ls.fadeElapsed = 0;
    ls.fadeDuration = fade;
}

// Without an exit time or conditions this is true at once; otherwise the exit time and every
// condition must hold together.
bool Animator::ConditionsHold(const RuntimeAnimatorController::BuiltTransition& t, float prevTime, float time,
                              bool loop) const {
    if (t.hasExitTime) {
        if (time < t.exitTime) return false;
        // With exitTime 0.75, moving from 0.7 to 1.1 passes because the frame wrapped, but moving
        // from 1.4 to 1.5 does not.
        if (loop && t.exitTime < 1) {
            // Each loop passes the exit point once more: the fraction is past it, or this frame wrapped.
            const bool wrapped = std::floor(time) > std::floor(prevTime);
            if (time - std::floor(time) < t.exitTime && !wrapped) return false;
        }
    }
    for (const RuntimeAnimatorController::BuiltCondition& c : t.conditions) {
        const Param& p = params[c.parameter];
        // Greater and Less read f for a Float and i for other types. Equals and NotEqual read i
        // and round the threshold, so 2.6 tests for 3.
        const float v = p.type == T::Float ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = p.i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p.i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Triggers are consumed here and not while testing, so a transition whose other conditions fail
// leaves them set. Evaluate has already advanced time by now, so the destination stays at its
// offset until the next evaluation.
void Animator::Fire(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer,
                    const RuntimeAnimatorController::BuiltTransition& t) {
    for (const RuntimeAnimatorController::BuiltCondition& c : t.conditions)
        if (params[c.parameter].type == T::Trigger) params[c.parameter].b = false;
    if (t.duration <= 0) {
        ls.state = t.destination;
        ls.time = t.offset;
        ls.next = -1;
        return;
    }
    ls.next = t.destination;
    ls.nextTime = t.offset;
    ls.fadeElapsed = 0;
    ls.fadeDuration = t.duration;
}

// The first transition that holds ends the search, so at most one fires per call, even if the new
// state could be left at once.
bool Animator::CheckTransitions(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer,
                                float prevTime) {
    const RuntimeAnimatorController::BuiltState& current = layer.states[ls.state];
    for (const auto& t : layer.anyState) {
        // Without this, an any-state transition whose conditions stay true would restart its own
        // destination at each evaluation.
        if (!t.canTransitionToSelf && t.destination == ls.state) continue;
        if (ConditionsHold(t, prevTime, ls.time, current.loop)) {
            Fire(ls, layer, t);
            return true;
        }
    }
    for (const auto& t : current.transitions) {
        if (ConditionsHold(t, prevTime, ls.time, current.loop)) {
            Fire(ls, layer, t);
            return true;
        }
    }
    return false;
}

void Animator::Evaluate(float deltaTime) {
    if (!EnsureBound()) return;
    const auto& built = controller->built();
    // A negative, NaN or infinite delta counts as 0 and the rest still runs, so Evaluate(0)
    // applies requests and can fire transitions. The speed scales fades too: at speed 2 a 0.5 s
    // fade ends after 0.25 s of delta.
    const float dt = (std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f) * playbackSpeed;
    for (std::size_t i = 0; i < layers.size() && i < built.size(); ++i) {
        LayerState& ls = layers[i];
        const RuntimeAnimatorController::BuiltLayer& layer = built[i];
        // An empty layer has no state to index below.
        if (layer.states.empty()) continue;
        if (ls.pending >= 0) ApplyPending(ls, layer);
        if (ls.state < 0) ls.state = layer.defaultState;

        const RuntimeAnimatorController::BuiltState& s = layer.states[ls.state];
        const float prevTime = ls.time;
        // Time is in state lengths: 0.5 s in a 2 s state at speed 1 adds 0.25. It is not wrapped,
        // because ConditionsHold compares whole loops.
        ls.time += dt * s.speed / s.length;
        if (ls.next >= 0) {
            const RuntimeAnimatorController::BuiltState& n = layer.states[ls.next];
            // Source and destination both advance during a fade, each by its own speed and length.
            ls.nextTime += dt * n.speed / n.length;
            ls.fadeElapsed += dt;
            if (ls.fadeElapsed < ls.fadeDuration) continue;  // no interruption while cross-fading
            ls.state = ls.next;
            ls.time = ls.nextTime;
            ls.next = -1;
            // prevTime belongs to the state just left, so the new state's time is passed as both
            // ends and no loop wrap is seen.
            CheckTransitions(ls, layer, ls.time);
            continue;
        }
        CheckTransitions(ls, layer, prevTime);
    }
}

}  // namespace engine

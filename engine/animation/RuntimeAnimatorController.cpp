/*
 * Turns an animator controller described by names into a checked form that refers to states and
 * parameters by index. Loading and the setters change the description and set `dirty`; Build then
 * makes the new form, either from OnLoaded or on the next call to built() or version(). Entries
 * that cannot work are logged and dropped there, so code that runs the built form can use its
 * indices without checking them again, apart from a default state of -1 in an empty layer.
 */
#include "engine/animation/RuntimeAnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

namespace engine {

int AnimatorControllerParameter::nameHash() const {
    return Animator::StringToHash(name);
}

void AnimatorControllerParameter::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("type", type);
    r.Field("defaultFloat", defaultFloat);
    r.Field("defaultInt", defaultInt);
    r.Field("defaultBool", defaultBool);
}

void AnimatorCondition::Reflect(Reflector& r) {
    r.Field("mode", mode);
    r.Field("parameter", parameter);
    r.Field("threshold", threshold);
}

void AnimatorStateTransition::Reflect(Reflector& r) {
    r.Field("destinationState", destinationState);
    r.Field("conditions", conditions);
    r.Field("hasExitTime", hasExitTime);
    r.Field("exitTime", exitTime);
    r.Field("duration", duration);
    r.Field("offset", offset);
    r.Field("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorState::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("tag", tag);
    r.Field("length", length);
    r.Field("speed", speed);
    r.Field("loop", loop);
    r.Field("transitions", transitions);
}

void AnimatorControllerLayer::Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("defaultState", defaultState);
    r.Field("states", states);
    r.Field("anyStateTransitions", anyStateTransitions);
}

void RuntimeAnimatorController::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("parameters", params);
    r.Field("layers", layerDescs);
    // Writing the asset out leaves the built form valid; only reading can change the description.
    if (r.IsReading()) dirty = true;
}

void RuntimeAnimatorController::OnLoaded() {
    // Builds right away, so content errors are logged at load and not at first use.
    Build();
}

void RuntimeAnimatorController::SetParameters(std::vector<AnimatorControllerParameter> parameters) {
    params = std::move(parameters);
    // Only marks the change, so calling both setters in a row costs one rebuild. Until then
    // parameters() shows the list as given, duplicates included.
    dirty = true;
}

void RuntimeAnimatorController::SetLayers(std::vector<AnimatorControllerLayer> layers) {
    layerDescs = std::move(layers);
    dirty = true;
}

// The reference points into builtLayers, which the next Build clears, so element references must
// not be kept across a change of the description.
const std::vector<RuntimeAnimatorController::BuiltLayer>& RuntimeAnimatorController::built() {
    if (dirty) Build();
    return builtLayers;
}

int RuntimeAnimatorController::version() {
    // Rebuilds first, so the number belongs to the data that built() returns; otherwise a changed
    // asset would still report its old version.
    if (dirty) Build();
    return builtVersion;
}

// Hashes every name on each call and does not trigger a rebuild. Indices can shift when Build
// drops an entry: in A, A, B the parameter B moves from 2 to 1.
int RuntimeAnimatorController::FindParameter(int nameHash) const {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].nameHash() == nameHash) return static_cast<int>(i);
    return -1;
}

// Returns true the first time a hash is seen. Build leaves the list alone, so a rebuild does not
// bring old warnings back.
bool RuntimeAnimatorController::FirstWarning(int nameHash) {
    if (std::find(warned.begin(), warned.end(), nameHash) != warned.end()) return false;
    warned.push_back(nameHash);
    return true;
}

namespace {

// Equality is limited to Int, so a Float can only be tested with Greater or Less. A mode outside
// the enum fits nothing, and its transition is dropped.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (mode) {
        case M::If:
        case M::IfNot:
            return type == T::Bool || type == T::Trigger;
        case M::Greater:
        case M::Less:
            return type == T::Float || type == T::Int;
        case M::Equals:
        case M::NotEqual:
            return type == T::Int;
    }
    return false;
}

const char* ModeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    return "?";
}

}  // namespace

// Parameters are cleaned up before the layers because conditions store indices into the final
// list. Within a layer, the states to keep are chosen before any transition is resolved, so a
// transition can lead to a state declared later.
void RuntimeAnimatorController::Build() {
    dirty = false;
    ++builtVersion;
    builtLayers.clear();
    const std::string label = "AnimatorController '" + name() + "': ";

    std::vector<AnimatorControllerParameter> kept;
    for (AnimatorControllerParameter& p : params) {
        const int hash = p.nameHash();
        bool clash = p.name.empty();
        // Compares hashes, not names, because FindParameter looks up by hash: two names with the
        // same hash could not be told apart.
        for (const AnimatorControllerParameter& k : kept) clash = clash || k.nameHash() == hash;
        if (clash) {
            Debug::LogError(label + (p.name.empty() ? std::string("a parameter has no name")
                                                    : "parameter '" + p.name + "' is declared twice"));
            continue;
        }
        kept.push_back(std::move(p));
    }
    // The cleaned list replaces the description itself, so a later rebuild does not log the same
    // duplicates again.
    params = std::move(kept);

    for (const AnimatorControllerLayer& layer : layerDescs) {
        BuiltLayer bl;
        bl.nameHash = Animator::StringToHash(layer.name);
        bl.defaultState = -1;
        // Points into layerDescs, which Build does not modify. A position in this list is also the
        // state's index in bl.states, since the loop below adds one built state per entry in the
        // same order.
        std::vector<const AnimatorState*> states;
        for (const AnimatorState& s : layer.states) {
            bool dup = s.name.empty();
            for (const AnimatorState* k : states) dup = dup || k->name == s.name;
            if (dup) {
                Debug::LogError(label + "layer '" + layer.name + "': " +
                                (s.name.empty() ? std::string("a state has no name")
                                                : "state '" + s.name + "' is declared twice"));
                // The duplicate's own transitions go with it; transitions that name it lead to the
                // first state of that name.
                continue;
            }
            states.push_back(&s);
        }
        auto stateIndex = [&](const std::string& n) {
            for (std::size_t i = 0; i < states.size(); ++i)
                if (states[i]->name == n) return static_cast<int>(i);
            return -1;
        };
        // Adds the transition to `out` only if all of it is valid. One bad condition drops the
        // whole transition, since leaving out just that condition would let it fire more easily
        // than described. Only the first problem found is logged.
        auto build = [&](const AnimatorStateTransition& t, const std::string& from,
                         std::vector<BuiltTransition>& out) {
            const std::string where = label + "layer '" + layer.name + "': transition from '" + from +
                                      "' to '" + t.destinationState + "': ";
            BuiltTransition bt;
            bt.destination = stateIndex(t.destinationState);
            if (bt.destination < 0) {
                Debug::LogError(where + "no such state; the transition is left out");
                return;
            }
            for (const AnimatorCondition& c : t.conditions) {
                BuiltCondition bc{c.mode, FindParameter(Animator::StringToHash(c.parameter)), c.threshold};
                if (bc.parameter < 0) {
                    Debug::LogError(where + "no parameter '" + c.parameter + "'; the transition is left out");
                    return;
                }
                if (!ModeFits(c.mode, params[bc.parameter].type)) {
                    Debug::LogError(where + "condition " + ModeName(c.mode) + " cannot test the " +
                                    ToString(params[bc.parameter].type) + " '" + c.parameter +
                                    "'; the transition is left out");
                    return;
                }
                bt.conditions.push_back(bc);
            }
            // With nothing to wait for, such a transition could fire as soon as it was checked.
            if (bt.conditions.empty() && !t.hasExitTime) {
                Debug::LogError(where +
                                "it has neither a condition nor an exit time; the transition is left out");
                return;
            }
            bt.hasExitTime = t.hasExitTime;
            // A non-finite exit time becomes 1, the end of the first pass, and a negative one 0. A
            // bad duration becomes 0, an instant switch, and an offset of 1.5 is cut to 1.
            bt.exitTime = std::isfinite(t.exitTime) ? std::max(0.0f, t.exitTime) : 1.0f;
            bt.duration = std::isfinite(t.duration) ? std::max(0.0f, t.duration) : 0.0f;
            bt.offset = std::isfinite(t.offset) ? std::clamp(t.offset, 0.0f, 1.0f) : 0.0f;
            bt.canTransitionToSelf = t.canTransitionToSelf;
            out.push_back(std::move(bt));
        };
        for (const AnimatorState* s : states) {
            BuiltState bs;
            bs.fullPathHash = Animator::StringToHash(layer.name + "." + s->name);
            bs.shortNameHash = Animator::StringToHash(s->name);
            // A state without a tag gets 0, the default of AnimatorStateInfo::tagHash.
            bs.tagHash = s->tag.empty() ? 0 : Animator::StringToHash(s->tag);
            // Progress is measured in clip lengths, so a length of 0 is replaced by 1 as well. A
            // speed of 0 is kept and holds the state still; a negative one becomes 1.
            bs.length = s->length > 0 && std::isfinite(s->length) ? s->length : 1.0f;
            bs.speed = s->speed >= 0 && std::isfinite(s->speed) ? s->speed : 1.0f;
            bs.loop = s->loop;
            for (const AnimatorStateTransition& t : s->transitions) build(t, s->name, bs.transitions);
            bl.states.push_back(std::move(bs));
        }
        // "Any State" serves only as the source name in error messages.
        for (const AnimatorStateTransition& t : layer.anyStateTransitions) build(t, "Any State", bl.anyState);
        // An empty layer keeps -1. Its any-state transitions have all been dropped by now, as no
        // destination could be found.
        if (!states.empty()) {
            // Index 0 is the first state kept, which need not be the first one declared if that
            // had no name.
            bl.defaultState = layer.defaultState.empty() ? 0 : stateIndex(layer.defaultState);
            if (bl.defaultState < 0) {
                Debug::LogError(label + "layer '" + layer.name + "': default state '" + layer.defaultState +
                                "' does not exist; '" + states[0]->name + "' is used");
                bl.defaultState = 0;
            }
        }
        // Empty layers are added too, so layer indices match those of layers().
        builtLayers.push_back(std::move(bl));
    }
}

}  // namespace engine

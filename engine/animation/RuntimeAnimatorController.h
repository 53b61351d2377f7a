// The animator controller asset: parameters with their kinds and defaults, and per layer a state
// machine of named states joined by transitions on parameter conditions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorTypes.h"
#include "engine/assets/ScriptableObject.h"

namespace engine {

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // also a trigger's initial state
    int nameHash() const;
    void Reflect(Reflector& r);
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    void Reflect(Reflector& r);
};

// All conditions must hold; a transition with exit time may fire only once the source state's
// normalized time has reached exitTime (for a looping state with exitTime < 1: once the fraction
// within the current loop has). A transition needs a condition or an exit time.
struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalized, >= 0
    float duration = 0;               // cross-fade [s], >= 0; 0 switches at once
    float offset = 0;                 // normalized start time in the destination, 0..1
    bool canTransitionToSelf = true;  // any-state transitions only
    void Reflect(Reflector& r);
};

struct AnimatorState {
    std::string name;
    std::string tag;
    float length = 1;  // [s], the state's motion at speed 1, > 0
    float speed = 1;   // >= 0
    bool loop = true;
    std::vector<AnimatorStateTransition> transitions;  // checked in order
    void Reflect(Reflector& r);
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    std::string defaultState;  // "" or unknown: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // checked before the state's own
    void Reflect(Reflector& r);
};

// As a data asset ({"class": "AnimatorController", "fields": {...}}):
//   "parameters": [{"name": "State", "type": "Int", "defaultInt": 0}, {"name": "Jump", "type": "Trigger"}]
//   "layers": [{"name": "Base Layer", "defaultState": "Locomotion", "states": [
//       {"name": "Locomotion", "length": 1, "transitions": [{"destinationState": "Falling",
//        "conditions": [{"mode": "Equals", "parameter": "State", "threshold": 1}], "duration": 0.1}]}],
//     "anyStateTransitions": []}]
// Kinds and modes are written by name ("Float", "Int", "Bool", "Trigger"; "If", "IfNot",
// "Greater", "Less", "Equals", "NotEqual") or by their number. Problems that content cannot
// mean (a transition to a state that does not exist, a condition on an unknown parameter or one
// its kind cannot satisfy, duplicate names) are logged once when the asset is built and the
// offending transition or entry is left out (a duplicate parameter or state keeps the first).
class RuntimeAnimatorController : public ScriptableObject {
public:
    RuntimeAnimatorController() = default;

    const std::vector<AnimatorControllerParameter>& parameters() const { return params; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layerDescs; }
    // Replaces the description and rebuilds (animators bound to this asset rebind on next use).
    void SetParameters(std::vector<AnimatorControllerParameter> parameters);
    void SetLayers(std::vector<AnimatorControllerLayer> layers);

    void Reflect(Reflector& r) override;
    void OnLoaded() override;

    // The validated form the Animator runs (indices instead of names).
    struct BuiltCondition {
        AnimatorConditionMode mode;
        int parameter;  // index into parameters()
        float threshold;
    };
    struct BuiltTransition {
        int destination;  // state index in the layer
        std::vector<BuiltCondition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        float offset;
        bool canTransitionToSelf;
    };
    struct BuiltState {
        int fullPathHash;
        int shortNameHash;
        int tagHash;
        float length;
        float speed;
        bool loop;
        std::vector<BuiltTransition> transitions;
    };
    struct BuiltLayer {
        int nameHash;
        int defaultState;  // -1 for a layer without states
        std::vector<BuiltState> states;
        std::vector<BuiltTransition> anyState;
    };
    // Built on first use after the description changed (loading, the setters, a JSON overwrite).
    const std::vector<BuiltLayer>& built();
    // Bumped by every rebuild, so animators notice a changed asset.
    int version();
    // Index of the parameter with this name hash, or -1.
    int FindParameter(int nameHash) const;

    // Warn-once bookkeeping for animators playing this controller (see Animator).
    bool FirstWarning(int nameHash);

private:
    void Build();

    std::vector<AnimatorControllerParameter> params;
    std::vector<AnimatorControllerLayer> layerDescs;
    std::vector<BuiltLayer> builtLayers;
    std::vector<int> warned;
    int builtVersion = 0;
    bool dirty = true;
};

// The asset class content names ("AnimatorController"); the runtime type is the base.
class AnimatorController : public RuntimeAnimatorController {
public:
    AnimatorController() = default;
};

}  // namespace engine

// Drives a state machine from a controller asset: the game sets parameters (int, float, bool,
// trigger) by name or hash and reads back the current state of each layer.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorTypes.h"
#include "engine/animation/RuntimeAnimatorController.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Evaluation: once per frame, after Update and the routines (the loop's PostUpdate phase, before
// tweens and LateUpdate), as engines do. So a trigger set in Update is consumed in the same frame
// and LateUpdate sees the new state. Each layer first applies a pending Play/CrossFade, then (when
// not cross-fading) checks the any-state transitions, then the current state's, in order; the first
// whose conditions hold fires and resets the triggers its conditions use. Triggers no transition
// uses stay set until ResetTrigger. Then time advances by the frame's delta (game or real time by
// updateMode) times speed() times the state's speed. A disabled animator keeps its parameters but
// does not evaluate.
//
// Unknown parameters (and parameters used as the wrong kind) log a warning once per name per
// controller: "Parameter 'X' does not exist." (or "Parameter 'X' is of type Float, not Bool.") and
// read as 0 / false. Without a controller: "Animator is not playing an AnimatorController", once
// per animator.
//
// Deactivating the object resets states and parameters to the controller's defaults unless
// keepAnimatorStateOnDisable is set.
class Animator : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Animator, Behaviour)

    Animator();
    ~Animator() override;

    // A stable 32-bit id of a name (CRC-32), the same for every run and platform.
    static int StringToHash(std::string_view name);

    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return controller; }
    // Swapping rebinds: parameters take the new controller's defaults, layers enter their default states.
    void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);
    // Parameters back to their defaults, every layer to its default state.
    void Rebind();

    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name);
    float GetFloat(int id);
    int GetInteger(std::string_view name);
    int GetInteger(int id);
    bool GetBool(std::string_view name);  // also a trigger's state (SetBool sets a trigger too)
    bool GetBool(int id);
    bool HasParameter(int id) const;
    int parameterCount() const;
    const std::vector<AnimatorControllerParameter>& parameters() const;

    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when absent
    bool HasState(int layer, int stateId) const;          // full path or short name hash
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    // The state being cross-faded into; an empty info (hashes 0) when not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);

    static constexpr float kNoTime = -std::numeric_limits<float>::infinity();
    // Goes to the state at the next evaluation, cancelling any cross-fade. layer -1: the first
    // layer that has the state. normalizedTime kNoTime: from 0, but a state that is already
    // current keeps playing where it is. An unknown state: the warning
    // "Animator.GotoState: State could not be found" ("Animator.CrossFade: ..." for the fades),
    // nothing else; a layer out of range: "Invalid Layer Index '<n>'".
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kNoTime);
    void Play(int stateId, int layer = -1, float normalizedTime = kNoTime);
    // Cross-fades into the state at the next evaluation, over a duration in source-state lengths
    // (CrossFade) or seconds (CrossFadeInFixedTime); the offset is where the destination starts,
    // normalized or in seconds. Fading into the current state with no offset does nothing.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kNoTime);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);

    float speed() const { return playbackSpeed; }
    void SetSpeed(float value) { playbackSpeed = value < 0 ? 0 : value; }  // >= 0
    AnimatorUpdateMode updateMode() const { return mode; }
    void SetUpdateMode(AnimatorUpdateMode value) { mode = value; }
    bool keepAnimatorStateOnDisable() const { return keepState; }
    void SetKeepAnimatorStateOnDisable(bool value) { keepState = value; }

    // Runs one evaluation now with the given delta [s] (the loop calls it every frame).
    void Evaluate(float deltaTime);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        int hash;
        AnimatorControllerParameterType type;
        float f;
        int i;
        bool b;
    };
    struct LayerState {
        int state = -1;
        float time = 0;  // normalized
        int next = -1;
        float nextTime = 0;
        float fadeElapsed = 0;
        float fadeDuration = 0;
        int pending = -1;  // Play/CrossFade target
        float pendingTime = kNoTime;
        float pendingFade = -1;              // < 0: Play; else the fade's duration
        bool pendingFadeNormalized = false;  // the duration is in source-state lengths
        bool pendingTimeFixed = false;       // pendingTime is in seconds
    };

    bool EnsureBound();
    void Bind();
    Param* Lookup(int hash, AnimatorControllerParameterType wanted, std::string_view name);
    void Warn(int hash, std::string_view name, const char* message);
    bool ConditionsHold(const RuntimeAnimatorController::BuiltTransition& t, float prevTime, float time,
                        bool loop) const;
    bool CheckTransitions(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer, float prevTime);
    void Fire(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer,
              const RuntimeAnimatorController::BuiltTransition& t);
    void Request(int stateId, int layer, float time, bool timeFixed, float fade, bool normalizedFade,
                 const char* what);
    void ApplyPending(LayerState& ls, const RuntimeAnimatorController::BuiltLayer& layer);
    AnimatorStateInfo Info(int layer, int state, float time) const;

    std::shared_ptr<RuntimeAnimatorController> controller;
    std::vector<Param> params;
    std::vector<LayerState> layers;
    int boundVersion = -1;
    const RuntimeAnimatorController* boundController = nullptr;
    float playbackSpeed = 1;
    AnimatorUpdateMode mode = AnimatorUpdateMode::Normal;
    bool keepState = false;
    bool warnedNoController = false;
    int systemSlot = -1;
};

}  // namespace engine

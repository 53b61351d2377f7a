// A small generic finite-state machine driven by its owner once per frame: the current state
// gets a frame call every time and a logic call only every (interval + 1)-th time, so decisions
// can run at a lower rate than the frame rate.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "kiln/common/BaseState.h"

namespace KilnExtension {

namespace Detail {
// The namespace-qualified class name, namespaces joined by "." ("NPBot::MoveState" ->
// "NPBot.MoveState").
inline std::string DottedTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

// Made once per class, so changing state allocates nothing once warmed up.
template <class S>
const std::string& StateKey() {
    static const std::string key = DottedTypeName(typeid(S));
    return key;
}
}  // namespace Detail

// T is the owner's class; the machine keeps a plain pointer to it, being a member of (or owned
// by) the owner and living no longer. One instance per state class and machine, made on first
// use and kept for the machine's life. Main thread only.
template <class T>
class StateMachine {
public:
    // Name of the state last entered through ChangeState ("NPBot.MoveState"); empty until the
    // first ChangeState, not changed by BackToPrevState. For inspection only.
    std::string CurrentStateName;

    // Starts idle, on a placeholder state that does nothing. handleLogicInterval: frames
    // skipped between two logic calls, >= 0 (0: a logic call every frame).
    StateMachine(T* owner, int handleLogicInterval)
        : ownerObject(owner),
          prevPlaceholder(std::make_unique<BaseState<T>>()),
          currentPlaceholder(std::make_unique<BaseState<T>>()),
          prevState(prevPlaceholder.get()),
          currentState(currentPlaceholder.get()),
          handleLogicInterval(handleLogicInterval) {
        currentState->Enter();
    }
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    BaseState<T>* CurrentState() const { return currentState; }
    BaseState<T>* PrevState() const { return prevState; }
    T* Owner() const { return ownerObject; }
    int HandleLogicInterval() const { return handleLogicInterval; }
    int FrameCount() const { return frameCount; }

    // Exit of the current state, then the S instance (made now if need be, after that Exit)
    // becomes current and gets Enter. Changing to the current state runs its Exit and Enter,
    // and PrevState then names it too. The logic count runs on across changes.
    template <class S>
    void ChangeState() {
        CurrentStateName = Detail::StateKey<S>();
        currentState->Exit();
        BaseState<T>* next = GetState<S>();
        prevState = currentState;
        currentState = next;
        next->Enter();
    }

    // This machine's instance of S, made with its parameterless constructor, given the machine
    // and sent OnCreated on first request.
    template <class S>
    BaseState<T>* GetState() {
        static_assert(std::is_base_of_v<BaseState<T>, S>, "states derive from BaseState<T>");
        const std::string& key = Detail::StateKey<S>();
        auto it = states.find(key);
        if (it != states.end()) return it->second.get();
        BaseState<T>* state = states.emplace(key, std::make_unique<S>()).first->second.get();
        state->Init(this);
        state->OnCreated();
        return state;
    }

    // Exit of the current state, Enter of the previous one, which becomes current (PrevState
    // stays as it is, so both name the same state; CurrentStateName is not changed).
    void BackToPrevState() {
        currentState->Exit();
        prevState->Enter();
        currentState = prevState;
    }

    // Called by the owner once per frame: FrameUpdate of the current state, then the logic call
    // of the state current by then on every (interval + 1)-th call.
    void FrameUpdate() {
        currentState->FrameUpdate();
        if (frameCount < handleLogicInterval) {
            ++frameCount;
        } else {
            currentState->HandleLogic();
            frameCount = 0;
        }
    }

private:
    std::unordered_map<std::string, std::unique_ptr<BaseState<T>>> states;
    T* ownerObject;
    // The two placeholders of a new machine are owned here, not in `states`.
    std::unique_ptr<BaseState<T>> prevPlaceholder;
    std::unique_ptr<BaseState<T>> currentPlaceholder;
    BaseState<T>* prevState;
    BaseState<T>* currentState;
    int handleLogicInterval;
    int frameCount = 0;
};

template <class T>
T* BaseState<T>::Owner() const {
    return machine ? machine->Owner() : nullptr;
}

}  // namespace KilnExtension

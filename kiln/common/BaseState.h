// The base of the states of a StateMachine<T>: empty hooks for creation, entry, the throttled
// logic call, the frame and physics calls and exit.
#pragma once

namespace KilnExtension {

template <class T>
class StateMachine;

// A concrete class: a new machine uses two plain instances as inert placeholders. A state
// instance lives as long as its machine, so its fields keep their values between one stay and
// the next; each Enter sets afresh what it needs.
template <class T>
class BaseState {
public:
    virtual ~BaseState() = default;

    // The machine that created the state (null on the placeholders).
    StateMachine<T>* stateMachine() const { return machine; }
    // The machine's owner (null on the placeholders).
    T* Owner() const;

    void Init(StateMachine<T>* stateMachine) { machine = stateMachine; }

    // Once, right after the machine made the instance.
    virtual void OnCreated() {}
    // On becoming the current state.
    virtual void Enter() {}
    // Every (interval + 1)-th frame call of the machine.
    virtual void HandleLogic() {}
    // Every frame call of the machine.
    virtual void FrameUpdate() {}
    // Every physics step, called by the owner itself (the machine has no physics call).
    virtual void PhysicsUpdate() {}
    // On ceasing to be the current state.
    virtual void Exit() {}

private:
    StateMachine<T>* machine = nullptr;
};

}  // namespace KilnExtension

// Owner() needs the machine complete; StateMachine.h defines it.
#include "kiln/common/StateMachine.h"

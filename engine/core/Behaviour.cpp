/*
 * Passes enabling, routines and destruction on to the shared detail::World, handing it `this`;
 * only the hook bits and the routine count are handled here.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/detail/World.h"

namespace engine {

Behaviour::~Behaviour() {
    detail::World::Get().OnBehaviourDeleted(this);
}

// The base hooks only report that they were not overridden, so the loop stops visiting them.
void Behaviour::FixedUpdate() {
    // Sets one bit per list: FixedUpdateList is 1, so the mask is 2.
    notOverridden |= 1u << FixedUpdateList;
}
void Behaviour::Update() {
    notOverridden |= 1u << UpdateList;
}
void Behaviour::LateUpdate() {
    notOverridden |= 1u << LateUpdateList;
}

void Behaviour::SetEnabled(bool value) {
    detail::World::Get().SetEnabled(this, value);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return detail::World::Get().StartRoutine(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    detail::World::Get().StopRoutine(this, handle);
}

void Behaviour::StopAllRoutines() {
    detail::World::Get().StopAllRoutines(this);
}

int Behaviour::RunningRoutineCount() const {
    int n = 0;
    // A routine asked to stop can still be in the list, so size() could count too many.
    for (const auto& t : routines)
        if (!t->killRequested) ++n;
    return n;
}

}  // namespace engine

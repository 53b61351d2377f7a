/*
 * Holds an agent's settings and passes its movement, path and link calls to detail::NavWorld,
 * which runs the crowd. Setters store a value, limited where it has a range, and those the crowd
 * must hear about call ParamsChanged. The AgentState owned here is shared with the world: this
 * code reads the crowd index, destination and link phase from it but does not set them. A
 * crowdIndex of 0 or more means the agent is in the crowd. OnEnable announces the agent, and
 * OnDisable, OnDestroy and the destructor withdraw it.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/detail/NavWorld.h"

namespace engine {

// The other methods use state without a null check, so it must exist from construction on. The
// header only declares AgentState, so constructor and destructor are defined here, where the type
// is complete.
NavMeshAgent::NavMeshAgent() : state(std::make_unique<detail::AgentState>()) {}

NavMeshAgent::~NavMeshAgent() {
    // Covers an agent deleted while still in the crowd, which would otherwise keep a slot for a
    // dead object.
    if (state && state->crowdIndex >= 0) detail::NavWorld::Get().AgentDisabled(this);
}

void NavMeshAgent::ParamsChanged() {
    // Outside the crowd there is nothing to update, and the fields simply keep the new values.
    if (state->crowdIndex >= 0) detail::NavWorld::Get().AgentParamsChanged(this);
}

void NavMeshAgent::SetSpeed(float value) {
    // With 0 as the first argument a NaN also becomes 0, because 0 < NaN is false; swapping the
    // arguments would let it through.
    maxSpeed = std::max(0.0f, value);
    ParamsChanged();
}
void NavMeshAgent::SetAcceleration(float value) {
    maxAcceleration = std::max(0.0f, value);
    ParamsChanged();
}
void NavMeshAgent::SetAngularSpeed(float value) {
    // Stored without ParamsChanged, as are stopping distance, auto braking and base offset. A
    // setting that becomes part of the crowd's parameters needs that call in its setter.
    turnSpeed = std::max(0.0f, value);
}
void NavMeshAgent::SetStoppingDistance(float value) {
    stopDistance = std::max(0.0f, value);
}
void NavMeshAgent::SetAutoBraking(bool value) {
    brake = value;
}
void NavMeshAgent::SetAvoidancePriority(int value) {
    priority = std::clamp(value, 0, 99);
    ParamsChanged();
}
void NavMeshAgent::SetRadius(float value) {
    agentRadius = std::max(0.01f, value);
    ParamsChanged();
}
void NavMeshAgent::SetHeight(float value) {
    agentHeight = std::max(0.01f, value);
    ParamsChanged();
}
void NavMeshAgent::SetBaseOffset(float value) {
    offset = value;
}
void NavMeshAgent::SetAreaMask(int value) {
    mask = value;
    ParamsChanged();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return detail::NavWorld::Get().AgentSetDestination(this, target);
}
Vector3 NavMeshAgent::destination() const {
    return state->hasDestination ? state->destination : nextPosition();
}
void NavMeshAgent::ResetPath() {
    detail::NavWorld::Get().AgentResetPath(this);
}
void NavMeshAgent::SetIsStopped(bool value) {
    // Passed on as a parameter change, not as a path reset, so resuming needs no new destination.
    stopped = value;
    ParamsChanged();
}
bool NavMeshAgent::Warp(const Vector3& position) {
    return detail::NavWorld::Get().AgentWarp(this, position);
}

Vector3 NavMeshAgent::velocity() const {
    return detail::NavWorld::Get().AgentVelocity(this);
}
void NavMeshAgent::SetVelocity(const Vector3& value) {
    detail::NavWorld::Get().AgentSetVelocity(this, value);
}
Vector3 NavMeshAgent::desiredVelocity() const {
    return detail::NavWorld::Get().AgentDesiredVelocity(this);
}
Vector3 NavMeshAgent::nextPosition() const {
    // In the crowd the world's position counts, not the transform, which may lag or be left
    // unwritten when updatePosition is off.
    if (state->crowdIndex >= 0) return detail::NavWorld::Get().AgentPosition(this);
    const Transform* t = transform();
    // Undoes the base offset to get the ground point: a transform at y = 3 with offset 1 gives y =
    // 2.
    return t ? t->position() - Vector3(0, offset, 0) : Vector3::zero();
}

bool NavMeshAgent::hasPath() const {
    return detail::NavWorld::Get().AgentHasPath(this);
}
bool NavMeshAgent::pathPending() const {
    return detail::NavWorld::Get().AgentPathPending(this);
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return detail::NavWorld::Get().AgentPathStatus(this);
}
float NavMeshAgent::remainingDistance() const {
    return detail::NavWorld::Get().AgentRemainingDistance(this);
}
void NavMeshAgent::GetPathCorners(std::vector<Vector3>& out) const {
    detail::NavWorld::Get().AgentCorners(this, out);
}
void NavMeshAgent::GetPath(NavMeshPath& path) const {
    // Fills the path's own corner storage, and must run before the status is set because an empty
    // corner list decides for PathInvalid.
    GetPathCorners(path.MutableCorners());
    path.SetStatus(path.corners().empty() ? NavMeshPathStatus::PathInvalid : pathStatus());
}
bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
    // Starts from nextPosition, since the transform sits higher by the base offset.
    return detail::NavWorld::Get().CalculatePath(nextPosition(), target, mask, path);
}

bool NavMeshAgent::isOnNavMesh() const {
    return detail::NavWorld::Get().AgentOnMesh(this);
}
bool NavMeshAgent::isOnOffMeshLink() const {
    // Two phases count as being on a link, and neither does without a crowd slot.
    return state->crowdIndex >= 0 && (state->linkPhase == detail::AgentLinkPhase::OnLink ||
                                      state->linkPhase == detail::AgentLinkPhase::CrowdAnim);
}
OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
    // Returns a default value off a link, so leftover link data in state is not exposed.
    return isOnOffMeshLink() ? state->link : OffMeshLinkData{};
}
Object* NavMeshAgent::navMeshOwner() const {
    return detail::NavWorld::Get().AgentOwner(this);
}
void NavMeshAgent::CompleteOffMeshLink() {
    detail::NavWorld::Get().AgentCompleteLink(this);
}

void NavMeshAgent::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("speed", maxSpeed);
    r.Field("acceleration", maxAcceleration);
    r.Field("angularSpeed", turnSpeed);
    r.Field("stoppingDistance", stopDistance);
    r.Field("autoBraking", brake);
    r.Field("avoidancePriority", priority);
    r.Field("radius", agentRadius);
    r.Field("height", agentHeight);
    r.Field("baseOffset", offset);
    r.Field("areaMask", mask);
    r.Field("updatePosition", updatePosition);
    r.Field("updateRotation", updateRotation);
    r.Field("autoTraverseOffMeshLink", autoTraverseOffMeshLink);
    // Reading writes straight into the fields and bypasses the setters, so their limits are
    // applied again here: a stored priority of 150 becomes 99. Keep both places in step. One
    // ParamsChanged at the end then covers all the fields.
    if (r.IsReading()) {
        maxSpeed = std::max(0.0f, maxSpeed);
        maxAcceleration = std::max(0.0f, maxAcceleration);
        turnSpeed = std::max(0.0f, turnSpeed);
        stopDistance = std::max(0.0f, stopDistance);
        priority = std::clamp(priority, 0, 99);
        agentRadius = std::max(0.01f, agentRadius);
        agentHeight = std::max(0.01f, agentHeight);
        ParamsChanged();
    }
}

void NavMeshAgent::OnEnable() {
    detail::NavWorld::Get().AgentEnabled(this);
}
void NavMeshAgent::OnDisable() {
    detail::NavWorld::Get().AgentDisabled(this);
}
void NavMeshAgent::OnDestroy() {
    // Unlike the destructor, this does not check crowdIndex, so AgentDisabled must accept an agent
    // that is not in the crowd.
    detail::NavWorld::Get().AgentDisabled(this);
}

}  // namespace engine

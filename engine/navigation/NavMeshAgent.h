// An agent that walks the navigation mesh toward a destination among other agents (DetourCrowd),
// stops at the start of every navigation link it meets and waits there to be taken across.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/OffMeshLinkData.h"

namespace engine {

class Object;
namespace detail {
struct AgentState;
class NavWorld;
}  // namespace detail

// Placement: when enabled (on an active object) the agent takes the place of its transform,
// snapped to the mesh within NavMesh::kVerticalReach; while there is no mesh there yet (its land
// not loaded or baked) it waits off the mesh (isOnNavMesh false) and tries again every update.
// Disabling the agent takes it out of the crowd; the transform may then be moved freely and the
// agent starts from there when enabled again.
//
// Every frame (FrameOrder::NavigationCrowd, after Update) the crowd plans, steers around other
// agents and moves every agent; then each agent writes its transform: the position on the mesh plus
// baseOffset (if updatePosition) and a turn toward its velocity at angularSpeed (if updateRotation).
// A transform moved by game code while the agent is enabled is ignored: move an agent with Warp.
//
// Links: an agent never crosses a navigation link by itself. When its path reaches a link, it
// walks to the link's start and stops there: isOnOffMeshLink turns true and currentOffMeshLinkData
// describes the link. It then neither moves nor writes its transform (whoever takes it across
// moves the transform) until CompleteOffMeshLink, which puts it at the link's end, where it carries
// on toward its destination. SetDestination while on a link keeps the new destination for after
// the link. With autoTraverseOffMeshLink set, the agent completes each link itself as soon as it
// reaches the start (it appears at the end).
//
// At most kMaxAgents agents are on the mesh at once; another one logs an error line and stays off.
class NavMeshAgent final : public Behaviour {
public:
    static constexpr int kMaxAgents = 128;

    NavMeshAgent();
    ~NavMeshAgent() override;

    // ---- settings ----
    float speed() const { return maxSpeed; }  // [m/s] top speed, >= 0
    void SetSpeed(float value);
    float acceleration() const { return maxAcceleration; }  // [m/s^2] >= 0
    void SetAcceleration(float value);
    float angularSpeed() const { return turnSpeed; }  // [deg/s] >= 0, used when updateRotation
    void SetAngularSpeed(float value);
    // [m] >= 0: the agent stops this far from its destination (measured along the path).
    float stoppingDistance() const { return stopDistance; }
    void SetStoppingDistance(float value);
    // Kept for content: the crowd always slows down over the last metre or so before the destination.
    bool autoBraking() const { return brake; }
    void SetAutoBraking(bool value);
    // 0..99 (clamped): lower numbers are more important; an agent yields to agents with a lower
    // number and ignores agents with a higher one when avoiding.
    int avoidancePriority() const { return priority; }
    void SetAvoidancePriority(int value);
    float radius() const { return agentRadius; }  // [m] > 0, for avoidance
    void SetRadius(float value);
    float height() const { return agentHeight; }  // [m] > 0
    void SetHeight(float value);
    // [m] the transform sits this far above the mesh point.
    float baseOffset() const { return offset; }
    void SetBaseOffset(float value);
    // Areas the agent may walk (and links it may use), as a mask; AllAreas by default.
    int areaMask() const { return mask; }
    void SetAreaMask(int value);

    bool updatePosition = true;  // write the transform's position every frame
    bool updateRotation = true;  // turn the transform toward the velocity every frame
    bool autoTraverseOffMeshLink = false;

    // ---- movement ----
    // Plans a path to the point (snapped to the mesh within NavMesh::kVerticalReach vertically and
    // NavMesh::kSnapDistance horizontally). False, with nothing changed, when the agent is disabled,
    // not on the mesh, or the point is off the mesh. The path is planned during the next crowd update
    // (pathPending until then).
    bool SetDestination(const Vector3& target);
    // The destination last set (snapped), or the agent's position when it has none.
    Vector3 destination() const;
    // Stops following the path; the agent comes to rest where it is.
    void ResetPath();
    bool isStopped() const { return stopped; }
    // Stopped agents keep their path but do not move along it (they brake to rest).
    void SetIsStopped(bool value);
    // Puts the agent at the point on the mesh at once (velocity zero), off any link it was on; its
    // path is dropped. False when the point is not on the mesh (nothing changes) or the agent is
    // disabled.
    bool Warp(const Vector3& position);

    // [m/s] current velocity (zero while on a link or off the mesh).
    Vector3 velocity() const;
    // Overrides the current velocity (the crowd steers on from it at the next update); ignored
    // while on a link or off the mesh. SetVelocity(zero) stops a warped agent dead.
    void SetVelocity(const Vector3& value);
    // [m/s] the velocity the agent wants before avoidance.
    Vector3 desiredVelocity() const;
    // The agent's position on the mesh (its transform's position minus baseOffset when off it).
    Vector3 nextPosition() const;

    // ---- path ----
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // [m] along the path to the destination; Mathf::Infinity when no path is known yet.
    float remainingDistance() const;
    // The agent's position followed by the path's corners to the destination (links' ends are
    // corners). Clears `out` first; keeps its storage, so warm calls do not allocate.
    void GetPathCorners(std::vector<Vector3>& out) const;
    // The corners as a path (status and length too); same storage rule.
    void GetPath(NavMeshPath& path) const;
    // A path from the agent's position to `target` over its area mask, without changing its own.
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    // ---- state ----
    bool isOnNavMesh() const;
    bool isOnOffMeshLink() const;
    // The link the agent stands at (valid false when it is on none).
    OffMeshLinkData currentOffMeshLinkData() const;
    // The link component while on a link, else the surface the agent stands on, or null.
    Object* navMeshOwner() const;
    // Takes the agent to the current link's end, where it goes on toward its destination. Does
    // nothing when the agent is on no link.
    void CompleteOffMeshLink();

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::NavWorld;
    void ParamsChanged();

    std::unique_ptr<detail::AgentState> state;
    float maxSpeed = 3.5f;
    float maxAcceleration = 8.0f;
    float turnSpeed = 120.0f;
    float stopDistance = 0;
    bool brake = true;
    int priority = 50;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float offset = 0;
    int mask = -1;
    bool stopped = false;
};

}  // namespace engine

// Placeholder world: the API compiles and answers "no navigation" until the Detour adapter lands.
#include "engine/navigation/detail/NavWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine::detail {

struct NavWorld::Impl {};

NavWorld& NavWorld::Get() {
    static NavWorld* instance = new NavWorld();
    return *instance;
}
NavWorld::NavWorld() : impl(std::make_unique<Impl>()) {}

void NavWorld::SurfaceEnabled(NavMeshSurface*) {}
void NavWorld::SurfaceDisabled(NavMeshSurface*) {}
void NavWorld::SurfaceDestroyed(NavMeshSurface*) {}
Status NavWorld::BuildSurface(NavMeshSurface*) {
    return Status::Fail("navigation is not built yet");
}
void NavWorld::RemoveSurfaceData(NavMeshSurface*) {}
void NavWorld::LinkEnabled(NavMeshLink*) {}
void NavWorld::LinkDisabled(NavMeshLink*) {}
void NavWorld::LinkDestroyed(NavMeshLink*) {}
void NavWorld::LinkChanged(NavMeshLink*) {}
void NavWorld::LinkActivationChanged(NavMeshLink*) {}
void NavWorld::ObstacleChanged(NavMeshObstacle*, bool) {}
void NavWorld::AgentEnabled(NavMeshAgent*) {}
void NavWorld::AgentDisabled(NavMeshAgent*) {}
void NavWorld::AgentParamsChanged(NavMeshAgent*) {}
bool NavWorld::AgentSetDestination(NavMeshAgent*, const Vector3&) {
    return false;
}
void NavWorld::AgentResetPath(NavMeshAgent*) {}
bool NavWorld::AgentWarp(NavMeshAgent*, const Vector3&) {
    return false;
}
void NavWorld::AgentCompleteLink(NavMeshAgent*) {}
Vector3 NavWorld::AgentVelocity(const NavMeshAgent*) const {
    return Vector3::zero();
}
Vector3 NavWorld::AgentDesiredVelocity(const NavMeshAgent*) const {
    return Vector3::zero();
}
Vector3 NavWorld::AgentPosition(const NavMeshAgent*) const {
    return Vector3::zero();
}
bool NavWorld::AgentOnMesh(const NavMeshAgent*) const {
    return false;
}
bool NavWorld::AgentPathPending(const NavMeshAgent*) const {
    return false;
}
bool NavWorld::AgentHasPath(const NavMeshAgent*) const {
    return false;
}
NavMeshPathStatus NavWorld::AgentPathStatus(const NavMeshAgent*) const {
    return NavMeshPathStatus::PathInvalid;
}
float NavWorld::AgentRemainingDistance(const NavMeshAgent*) const {
    return Mathf::Infinity;
}
void NavWorld::AgentCorners(const NavMeshAgent*, std::vector<Vector3>& out) const {
    out.clear();
}
Object* NavWorld::AgentOwner(const NavMeshAgent*) const {
    return nullptr;
}
void NavWorld::Update() {}
void NavWorld::CrowdUpdate(float) {}
void NavWorld::Reset() {}
int NavWorld::TileCount() const {
    return 0;
}
bool NavWorld::SamplePosition(const Vector3&, NavMeshHit& hit, float, int) {
    hit = NavMeshHit{};
    return false;
}
bool NavWorld::CalculatePath(const Vector3&, const Vector3&, int, NavMeshPath& path) {
    path.ClearCorners();
    return false;
}
bool NavWorld::Raycast(const Vector3&, const Vector3&, NavMeshHit& hit, int) {
    hit = NavMeshHit{};
    return false;
}
bool NavWorld::FindClosestEdge(const Vector3&, NavMeshHit& hit, int) {
    hit = NavMeshHit{};
    return false;
}
void NavWorld::SetAreaCost(int, float) {}
float NavWorld::GetAreaCost(int) const {
    return 1;
}
void NavWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    out.clear();
}
Result<BakeOutput> NavWorld::Bake(NavMeshSurface&, const Matrix4x4&) {
    return Error{"navigation is not built yet"};
}

std::string DescribeObject(const Object* o) {
    return o ? o->name() : std::string("(none)");
}

}  // namespace engine::detail

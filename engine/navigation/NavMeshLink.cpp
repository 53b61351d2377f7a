/*
 * Holds a link between two points local to its transform and reports its changes and lifecycle
 * events to detail::NavWorld. Setters store the value and call Changed, which reaches the world
 * only while the link's state is registered; switching activation has its own notification.
 */
#include "engine/navigation/NavMeshLink.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavWorld.h"

namespace engine {

NavMeshLink::NavMeshLink() : state(std::make_unique<detail::LinkState>()) {}

NavMeshLink::~NavMeshLink() {
    // Covers a link deleted while the world still has it registered.
    if (state && state->registered) detail::NavWorld::Get().LinkDestroyed(this);
}

void NavMeshLink::Changed() {
    if (state->registered) detail::NavWorld::Get().LinkChanged(this);
}

void NavMeshLink::SetStartPoint(const Vector3& value) {
    start = value;
    Changed();
}
void NavMeshLink::SetEndPoint(const Vector3& value) {
    end = value;
    Changed();
}
void NavMeshLink::SetWidth(float value) {
    linkWidth = std::max(0.0f, value);
    Changed();
}
void NavMeshLink::SetBidirectional(bool value) {
    twoWay = value;
    Changed();
}
void NavMeshLink::SetArea(int value) {
    // Limited to valid area indices, 0..15, so 20 becomes 15.
    linkArea = std::clamp(value, 0, NavMesh::kAreaCount - 1);
    Changed();
}
void NavMeshLink::SetCostModifier(float value) {
    cost = value;
    Changed();
}

void NavMeshLink::SetActivated(bool value) {
    // Setting the same value again causes no work in the world.
    if (isActivated == value) return;
    isActivated = value;
    if (state->registered) detail::NavWorld::Get().LinkActivationChanged(this);
}

Vector3 NavMeshLink::WorldStart() const {
    // Computed from the transform at each call. This class does not watch the transform, so report
    // a move through UpdateLink.
    return transform()->TransformPoint(start);
}
Vector3 NavMeshLink::WorldEnd() const {
    return transform()->TransformPoint(end);
}
bool NavMeshLink::isConnected() const {
    return state->connected;
}

void NavMeshLink::UpdateLink() {
    // Must come before UpdatePending, so that this link's change is part of the update.
    Changed();
    NavMesh::UpdatePending();
}

void NavMeshLink::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("startPoint", start);
    r.Field("endPoint", end);
    r.Field("width", linkWidth);
    r.Field("bidirectional", twoWay);
    r.Field("area", linkArea);
    r.Field("costModifier", cost);
    r.Field("activated", isActivated);
    // Reading bypasses the setters, so their limits are applied again. A single Changed reports
    // all the fields, activation included.
    if (r.IsReading()) {
        linkWidth = std::max(0.0f, linkWidth);
        linkArea = std::clamp(linkArea, 0, NavMesh::kAreaCount - 1);
        Changed();
    }
}

void NavMeshLink::Awake() {
    detail::NavWorld::Get().LinkAwake(this);
}
void NavMeshLink::OnEnable() {
    detail::NavWorld::Get().LinkEnabled(this);
}
void NavMeshLink::OnDisable() {
    detail::NavWorld::Get().LinkDisabled(this);
}
void NavMeshLink::OnDestroy() {
    detail::NavWorld::Get().LinkDestroyed(this);
}

}  // namespace engine

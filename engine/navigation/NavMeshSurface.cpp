/*
 * Forwards the surface's life cycle and its bake calls to the navigation world, which does the
 * work. The getters only read the SurfaceState that the surface owns and shares with that world.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/assets/Reflector.h"
#include "engine/navigation/detail/NavWorld.h"

namespace engine {

// Made here so that the getters can read the state without a null test, even before Awake.
NavMeshSurface::NavMeshSurface() : state(std::make_unique<detail::SurfaceState>()) {}

NavMeshSurface::~NavMeshSurface() {
    // A surface still marked as registered is reported here, so the world is told before the
    // object's memory goes.
    if (state && state->registered) detail::NavWorld::Get().SurfaceDestroyed(this);
}

Status NavMeshSurface::BuildNavMesh() {
    return detail::NavWorld::Get().BuildSurface(this);
}

void NavMeshSurface::RemoveData() {
    detail::NavWorld::Get().RemoveSurfaceData(this);
}

bool NavMeshSurface::hasData() const {
    return !state->tiles.empty();
}
bool NavMeshSurface::isInMesh() const {
    return state->inMesh;
}
int NavMeshSurface::tileCount() const {
    return static_cast<int>(state->tiles.size());
}
double NavMeshSurface::lastBakeMilliseconds() const {
    return state->bakeMs;
}
const std::string& NavMeshSurface::lastError() const {
    return state->error;
}

void NavMeshSurface::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("collectObjects", collectObjects);
    r.Field("layerMask", layerMask);
    r.Field("defaultArea", defaultArea);
    r.Field("buildSettings", buildSettings);
}

void NavMeshSurface::Awake() {
    detail::NavWorld::Get().SurfaceAwake(this);
}
void NavMeshSurface::OnEnable() {
    detail::NavWorld::Get().SurfaceEnabled(this);
}
void NavMeshSurface::OnDisable() {
    detail::NavWorld::Get().SurfaceDisabled(this);
}
void NavMeshSurface::OnDestroy() {
    detail::NavWorld::Get().SurfaceDestroyed(this);
}

}  // namespace engine

// The walkable geometry of a land: the colliders under its object (by physics layer) baked into
// tiles of the navigation mesh, which stay while the surface is enabled and leave with it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Result.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/physics/LayerMask.h"

namespace engine {

namespace detail {
struct SurfaceState;
class NavWorld;
}  // namespace detail

// Which colliders a surface gathers for its bake.
enum class CollectObjects {
    All = 0,       // every collider of every loaded scene
    Children = 1,  // the colliders on the surface's object and its descendants
};

// Lifecycle:
// - When the surface's object first becomes active (Awake) a bake is asked for; it runs at the next
//   navigation update (the crowd update of the frame, or the first query before it), so a land that
//   is placed right after it is instantiated bakes where it ends up. It bakes whether or not the
//   surface is enabled by then, so a land whose navigation starts switched off is ready when it is
//   switched on.
// - Enabled, the surface's tiles are in the mesh. Disabling it takes them out but keeps them;
//   enabling it again puts them back without a new bake, unless the surface's object has moved
//   since the bake (then it bakes again) or BuildNavMesh asked for one.
// - Destroying it (with its land) removes its tiles for good.
//
// What is baked: solid (non-trigger) colliders enabled and active under the chosen objects whose
// object's layer is in `layerMask`, at their current world placement. Upward-facing parts up to
// agentSlope become walkable in `defaultArea`, or in the area of the nearest NavMeshModifier above
// the collider; enabled NavMeshObstacles under the same objects are cut out.
//
// Failures: geometry with nothing walkable gives one error line naming the land (the root
// object) and the surface's object, and the surface adds nothing; the land plays without
// navigation. BuildNavMesh returns the same reason.
class NavMeshSurface final : public Behaviour {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    CollectObjects collectObjects = CollectObjects::Children;
    LayerMask layerMask = ~0;  // physics layers whose colliders are baked
    int defaultArea = 0;       // area of baked polygons, 0..NavMesh::kAreaCount-1 (1 bakes nothing)
    NavMeshBuildSettings buildSettings;

    // Bakes now from the current geometry and puts the tiles in the mesh if the surface is enabled.
    // Keeps the previous tiles when the bake fails.
    Status BuildNavMesh();
    // Takes the tiles out and forgets them (the next enable bakes again).
    void RemoveData();

    // Tiles are baked and kept (whether or not they are in the mesh now).
    bool hasData() const;
    // The tiles are in the mesh now.
    bool isInMesh() const;
    int tileCount() const;
    // [ms] wall time of the last bake (0 before any).
    double lastBakeMilliseconds() const;
    // The reason of the last failed bake ("" when the last bake worked or none ran).
    const std::string& lastError() const;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::NavWorld;
    std::unique_ptr<detail::SurfaceState> state;
};

}  // namespace engine

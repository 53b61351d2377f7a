// Internal to engine/navigation: the one navigation world behind the components and NavMesh's
// queries. Owns the tiled Detour mesh, the crowd, and the per-component state. No Recast or Detour
// types here; the .cpp files under detail/ are the only ones that include them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/OffMeshLinkData.h"

namespace engine {
class NavMeshSurface;
class NavMeshLink;
class NavMeshAgent;
class NavMeshObstacle;
class Object;
}  // namespace engine

namespace engine::detail {

// One baked tile as Detour's builder takes it (the polygon mesh and its detail mesh), kept so the
// tile can be put back or rebuilt with other links without a new bake.
struct TileSource {
    int tx = 0, ty = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    float cs = 0, ch = 0;
    float walkableHeight = 0, walkableRadius = 0, walkableClimb = 0;
    int nvp = 6;
    std::vector<unsigned short> verts;  // 3 per vertex, in cells from bmin
    std::vector<unsigned short> polys;  // 2 * nvp per polygon
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas;
    std::vector<unsigned int> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<unsigned char> detailTris;
    int polyCount() const { return static_cast<int>(areas.size()); }
};

// What one bake produced: the tiles, or the reason nothing walkable came out.
struct BakeOutput {
    std::vector<std::unique_ptr<TileSource>> tiles;
    double milliseconds = 0;
};

struct SurfaceState {
    int id = 0;            // tile header user id and layer; unique among live surfaces
    bool wantBake = true;  // bake at the next update (enable, BuildNavMesh without data, a move)
    bool failed = false;   // the last bake failed; not tried again until asked
    bool inMesh = false;
    bool registered = false;
    bool enabled = false;           // the component is enabled on an active object
    Matrix4x4 bakedPose;            // the object's placement the tiles were baked at
    std::uint64_t seenVersion = 0;  // transform change version when its pose was last compared
    std::vector<std::unique_ptr<TileSource>> tiles;
    std::vector<std::uint32_t> tileRefs;  // per tile, while in the mesh
    double bakeMs = 0;
    std::string error;
};

struct LinkState {
    int id = 0;  // off-mesh connection user id
    bool registered = false;
    bool enabled = false;    // the component is enabled on an active object
    bool assigned = false;   // placed in a tile (tileSurface, tileIndex)
    bool connected = false;  // in a tile with both ends joined
    bool errorLogged = false;
    bool dirty = true;            // ends or placement changed: place it again
    double pendingSince = -1;     // [s] real time since which it waits for its ends
    unsigned attemptVersion = 0;  // surface version of the last failed attempt
    // The last time both ends were found on baked polygons of a switched-off surface: the surface
    // version, the ends and their radius [m] it was checked with.
    unsigned bakedCheckVersion = 0;
    Vector3 checkedStart, checkedEnd;
    float checkedRadius = 0;
    std::string waitReason;
    int tileSurface = 0;  // surface id and tile index that carry it while connected
    int tileIndex = -1;
    std::uint32_t polyRef = 0;      // its off-mesh polygon while connected
    Vector3 start, end;             // snapped world ends while assigned
    Matrix4x4 pose;                 // object placement the ends were read at
    std::uint64_t seenVersion = 0;  // transform change version when its pose was last compared
    int detourArea = 0;             // area used for its cost (private slot when costModifier >= 0)
};

enum class AgentLinkPhase : unsigned char {
    None,
    Approach,       // walking (by velocity) to the start of the link it reached
    OnLink,         // standing at the start, reported, waiting for CompleteOffMeshLink
    CrowdAnim,      // the crowd itself entered the link; treated as OnLink (see NavWorld.cpp)
    AnimFinishing,  // completed while the crowd still carries it to the end
};

struct AgentState {
    int crowdIndex = -1;  // -1: not in the crowd
    bool wanted = false;  // enabled and active
    bool errorLogged = false;
    bool hasDestination = false;
    bool arrived = false;         // within stoppingDistance: held still until a new destination
    bool stoppedApplied = false;  // isStopped as last given to the crowd
    Vector3 destination;
    AgentLinkPhase linkPhase = AgentLinkPhase::None;
    float approachTime = 0;  // [s]
    std::uint32_t linkRef = 0;
    OffMeshLinkData link;
    int filter = 0;
    Vector3 velocity;        // last written, zero on links
    Vector3 parkedPosition;  // where it waits while off the mesh
};

class NavWorld {
public:
    static NavWorld& Get();

    // ---- surfaces ----
    void SurfaceAwake(NavMeshSurface* s);
    void SurfaceEnabled(NavMeshSurface* s);
    void SurfaceDisabled(NavMeshSurface* s);
    void SurfaceDestroyed(NavMeshSurface* s);
    Status BuildSurface(NavMeshSurface* s);
    void RemoveSurfaceData(NavMeshSurface* s);

    // ---- links ----
    void LinkAwake(NavMeshLink* l);
    void LinkEnabled(NavMeshLink* l);
    void LinkDisabled(NavMeshLink* l);
    void LinkDestroyed(NavMeshLink* l);
    void LinkChanged(NavMeshLink* l);
    void LinkActivationChanged(NavMeshLink* l);

    // ---- obstacles ----
    void ObstacleChanged(NavMeshObstacle* o, bool alive);

    // ---- agents ----
    void AgentEnabled(NavMeshAgent* a);
    void AgentDisabled(NavMeshAgent* a);
    void AgentParamsChanged(NavMeshAgent* a);
    bool AgentSetDestination(NavMeshAgent* a, const Vector3& target);
    void AgentResetPath(NavMeshAgent* a);
    bool AgentWarp(NavMeshAgent* a, const Vector3& position);
    void AgentCompleteLink(NavMeshAgent* a);
    Vector3 AgentVelocity(const NavMeshAgent* a) const;
    void AgentSetVelocity(NavMeshAgent* a, const Vector3& v);
    Vector3 AgentDesiredVelocity(const NavMeshAgent* a) const;
    Vector3 AgentPosition(const NavMeshAgent* a) const;
    bool AgentOnMesh(const NavMeshAgent* a) const;
    bool AgentPathPending(const NavMeshAgent* a) const;
    bool AgentHasPath(const NavMeshAgent* a) const;
    NavMeshPathStatus AgentPathStatus(const NavMeshAgent* a) const;
    float AgentRemainingDistance(const NavMeshAgent* a) const;
    void AgentCorners(const NavMeshAgent* a, std::vector<Vector3>& out) const;
    Object* AgentOwner(const NavMeshAgent* a) const;

    // ---- the mesh ----
    // Bakes, joins and places whatever is pending.
    void Update();
    // One crowd step of `dt` game seconds, then the agents' transforms.
    void CrowdUpdate(float dt);
    void Reset();
    int TileCount() const;

    bool SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int areaMask);
    bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask);
    bool FindClosestEdge(const Vector3& p, NavMeshHit& hit, int areaMask);
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;
    void CollectDebugLines(std::vector<DebugLine>& out);

    // The Recast bake of a surface's geometry as it stands now (NavBake.cpp).
    static Result<BakeOutput> Bake(NavMeshSurface& surface);

    // The Detour mesh itself, for benchmarks that compare with raw Detour (an opaque dtNavMesh*).
    void* RawNavMesh();
    void* RawCrowd();  // the dtCrowd*

    struct Impl;

private:
    NavWorld();
    std::unique_ptr<Impl> impl;
};

// "Land 'X' surface 'Y'"-style naming of an object for error lines: its root and itself.
std::string DescribeObject(const Object* component);

}  // namespace engine::detail

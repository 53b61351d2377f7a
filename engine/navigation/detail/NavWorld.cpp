// The Detour side of navigation: one tiled dtNavMesh that every surface adds its tiles to, links
// as off-mesh connections inside those tiles, the queries, and the DetourCrowd that moves agents.
//
// Poly flags carry the area masks: a ground polygon of area a has flags 1 << a; a link's polygon
// has 1 << its area while it is enabled and activated, 0 otherwise, and a filter's include flags are
// the query's area mask, so a switched-off link passes no filter. Detour area ids carry the costs:
// ground polygons and plain links use their area (0..15); a link with its own cost gets a private id
// (16..63) whose cost is that link's.
//
// Tiles of different surfaces may share a grid cell (lands stacked above each other): each surface's
// tiles use its id as their layer.
#include "engine/navigation/detail/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/detail/CrowdTuning.h"

namespace engine::detail {

namespace {

// With 32-bit polygon references Detour splits the bits between tile, polygon and salt: 4096 tiles
// take 12 bits and 1024 polygons take 10, which leaves 10 for the salt, the least dtNavMesh::init
// accepts. Raising either limit needs 64-bit references.
constexpr int kMaxTiles = 4096;
constexpr int kMaxPolysPerTile = 1024;
constexpr int kMaxLinksPerTile = 128;
constexpr int kMaxPathPolys = 1024;
// Ids from here up to kDetourAreas are handed out by PrivateArea to links that have a cost of
// their own. With 16 ordinary areas that leaves 64 - 16 = 48 such links at a time.
constexpr int kFirstPrivateArea = NavMesh::kAreaCount;
constexpr int kDetourAreas = 64;
constexpr int kFilterSlots = DT_CROWD_MAX_QUERY_FILTER_TYPE;
// The crowd sizes its neighbour grid and search boxes from this radius when it is created, so
// ParamsOf clamps larger agents to it.
constexpr float kMaxAgentRadius = 2.0f;        // [m] crowd's largest agent
constexpr float kEdgeSearchRadius = 50.0f;     // [m] FindClosestEdge
constexpr float kApproachDone = 0.1f;          // [m] at the link start
constexpr float kApproachTimeout = 1.5f;       // [s] a blocked approach reports the link anyway
constexpr float kTriggerRadiusFactor = 2.25f;  // DetourCrowd's own off-mesh trigger: radius * 2.25

void ToDt(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromDt(const float* p) {
    return {p[0], p[1], p[2]};
}
// Distance on the ground plane, height ignored: offsets of 3 in x and 4 in z give 5 whatever y is.
// The link approach uses it so a start point slightly above or below the agent still counts as
// reached.
float Dist2D(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}
// Detour polygon flags are 16 bits wide, so mask bits above 15 are dropped. A mask of 5 lets areas
// 0 and 2 through, and -1 becomes 0xffff, which is all sixteen.
unsigned short MaskFlags(int areaMask) {
    return static_cast<unsigned short>(areaMask & 0xffff);
}
// Compares element by element with a small tolerance, so rounding noise in a recomputed matrix
// does not trigger a new bake or a new link placement.
bool SamePose(const Matrix4x4& a, const Matrix4x4& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(a(r, c) - b(r, c)) > 1e-5f) return false;
        }
    }
    return true;
}

}  // namespace

// Remembers the box an obstacle last cut with. When it moves, CheckMoves needs the old box as well
// as the new one, because the land it has left must be baked again to close the hole.
struct ObstacleEntry {
    NavMeshObstacle* obstacle = nullptr;
    bool on = false;
    Vector3 min, max;
};

// Holds the Detour objects and the lists of registered components. The component pointers are not
// owned: the Destroyed and Disabled calls of NavWorld take them out, and the per-component state
// lives in each component's own state object.
struct NavWorld::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;  // for NavMesh queries; include flags set per call

    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshLink*> links;
    std::vector<ObstacleEntry> obstacles;
    std::vector<NavMeshAgent*> agents;  // enabled agents, in or out of the crowd
    // Crowd slot to agent, the reverse of AgentState::crowdIndex. Place and Unplace change both
    // together, and an entry is null for a free slot or a parked one.
    NavMeshAgent* byIndex[NavMeshAgent::kMaxAgents] = {};
    bool parked[NavMeshAgent::kMaxAgents] = {};  // slot left to finish a crowd link animation

    // The master copy of all area costs. Detour keeps costs inside each filter, so a change here
    // has to be copied to the query filter and to every crowd filter.
    float areaCost[kDetourAreas];
    bool privateAreaUsed[kDetourAreas] = {};
    // The area mask each crowd filter slot stands for, valid where filterUsed is set. Agents with
    // equal masks share a slot, and a slot once taken keeps its mask until the world is reset.
    int filterMasks[kFilterSlots];
    bool filterUsed[kFilterSlots] = {};

    int nextSurfaceId = 1;
    int nextLinkId = 1;
    // Set when surfaces, links or obstacles changed. Update does its bake, tile and link work only
    // while this is set, so an unchanged world costs a query almost nothing.
    bool dirty = false;
    // Starts at 1 so that 0 can mean "not tried yet" in a link's attemptVersion. A link that could
    // not be placed is tried again only when this number differs from the one it failed at.
    unsigned surfaceVersion = 1;  // changes whenever tiles of surfaces come or go
    // The frame whose transforms were already compared. Setting it to -1 makes the next Update
    // compare again, even within the same frame.
    std::int64_t lastMoveCheckFrame = -1;
    bool updating = false;

    // Scratch, so queries and the crowd update allocate nothing.
    dtPolyRef pathPolys[kMaxPathPolys];
    // AgentStraight and CalculatePath both write their corners here, so a result must be read or
    // copied before the next call of either.
    float straight[NavMeshPath::kMaxCorners * 3];
    unsigned char straightFlags[NavMeshPath::kMaxCorners];
    dtPolyRef straightRefs[NavMeshPath::kMaxCorners];
    std::vector<int> affectedTiles;  // pairs (surface id, tile index)

    // The costs must be set before Create, which copies them into the filters through ApplyCosts.
    Impl() {
        for (float& c : areaCost) c = 1.0f;
        for (int& m : filterMasks) m = 0;
        Create();
    }

    void Create() {
        mesh = dtAllocNavMesh();
        dtNavMeshParams params;
        // The zeroed origin puts the corner of tile (0, 0) at the world origin, so baked tile
        // coordinates have to be counted from there.
        std::memset(&params, 0, sizeof(params));
        params.tileWidth = NavMesh::kTileSize;
        params.tileHeight = NavMesh::kTileSize;
        params.maxTiles = kMaxTiles;
        params.maxPolys = kMaxPolysPerTile;
        mesh->init(&params);
        query = dtAllocNavMeshQuery();
        // The second number is the size of the search node pool. A search that runs out of its
        // 4096 nodes ends early with the best path found so far, which CalculatePath then reports
        // as partial.
        query->init(mesh, 4096);
        crowd = dtAllocCrowd();
        crowd->init(NavMeshAgent::kMaxAgents, kMaxAgentRadius, mesh);
        dtObstacleAvoidanceParams avoid;
        // Starts from the crowd's own defaults for avoidance type 0 and replaces only the tuned
        // values. ParamsOf gives agents that same type 0, so the change reaches all of them.
        std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
        avoid.velBias = CrowdTuning::kVelocityBias;
        avoid.adaptiveDivs = CrowdTuning::kAdaptiveDivisions;
        avoid.adaptiveRings = CrowdTuning::kAdaptiveRings;
        avoid.adaptiveDepth = CrowdTuning::kAdaptiveDepth;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        affectedTiles.reserve(64);
        agents.reserve(NavMeshAgent::kMaxAgents);
        for (int i = 0; i < kFilterSlots; ++i) filterUsed[i] = false;
        // Slot 0 is reserved for all areas, because FilterFor falls back to it when no slot is
        // left.
        filterUsed[0] = true;
        filterMasks[0] = NavMesh::AllAreas;
        ApplyCosts();
    }

    // The crowd and the query both hold a pointer to the mesh, so the mesh is freed last. Freeing
    // the mesh also frees the tile data it took over in AddTile.
    void Destroy() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
    }

    // Writes the full cost table, private link areas included, and the masks into every filter.
    // Filter slots that are not in use have mask 0 and so pass no polygon until FilterFor fills
    // them.
    void ApplyCosts() {
        for (int a = 0; a < kDetourAreas; ++a) {
            filter.setAreaCost(a, areaCost[a]);
            for (int i = 0; i < kFilterSlots; ++i) crowd->getEditableFilter(i)->setAreaCost(a, areaCost[a]);
        }
        for (int i = 0; i < kFilterSlots; ++i) {
            dtQueryFilter* f = crowd->getEditableFilter(i);
            f->setIncludeFlags(MaskFlags(filterMasks[i]));
            f->setExcludeFlags(0);
        }
    }

    // Finds the crowd filter slot for an area mask, or takes a free one and sets it up with the
    // current costs. For example, the first agent with mask 3 takes slot 1, and later agents with
    // mask 3 get slot 1 too.
    int FilterFor(int mask) {
        for (int i = 0; i < kFilterSlots; ++i) {
            if (filterUsed[i] && filterMasks[i] == mask) return i;
        }
        for (int i = 0; i < kFilterSlots; ++i) {
            if (!filterUsed[i]) {
                filterUsed[i] = true;
                filterMasks[i] = mask;
                dtQueryFilter* f = crowd->getEditableFilter(i);
                f->setIncludeFlags(MaskFlags(mask));
                f->setExcludeFlags(0);
                for (int a = 0; a < kDetourAreas; ++a) f->setAreaCost(a, areaCost[a]);
                return i;
            }
        }
        Debug::LogWarning("[NavMesh] more than 16 different agent area masks; an agent walks all areas");
        return 0;
    }

    // Returns the one shared filter with its mask overwritten, so the pointer is good only until
    // the next call with another mask. Costs are not touched here because ApplyCosts and
    // PrivateArea keep them current.
    const dtQueryFilter* QueryFilter(int areaMask) {
        filter.setIncludeFlags(MaskFlags(areaMask));
        filter.setExcludeFlags(0);
        return &filter;
    }

    // A tile's layer is its surface's id, so this leads from a polygon back to the component. It
    // returns null once the surface has been unregistered.
    NavMeshSurface* SurfaceById(int id) const {
        for (NavMeshSurface* s : surfaces) {
            if (s->state->id == id) return s;
        }
        return nullptr;
    }
    NavMeshLink* LinkById(unsigned id) const {
        for (NavMeshLink* l : links) {
            if (static_cast<unsigned>(l->state->id) == id) return l;
        }
        return nullptr;
    }

    // Finds the mesh point nearest to p inside a box that reaches horizontal to each side and
    // vertical up and down. The box corners lie farther away than the given reach, so a caller
    // that needs a true radius must check the distance itself, as SamplePosition does.
    bool Snap(const Vector3& p, float horizontal, float vertical, const dtQueryFilter* f, dtPolyRef& ref,
              float* nearest) const {
        float center[3], ext[3] = {horizontal, vertical, horizontal};
        ToDt(p, center);
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(center, ext, f, &ref, nearest))) return false;
        // Detour reports success with reference 0 when no polygon lies in the box, so the status
        // alone does not tell whether something was found.
        return ref != 0;
    }

    // ---- tiles ----

    static unsigned short LinkFlags(const NavMeshLink* l) {
        return l->state->enabled && l->activated() ? static_cast<unsigned short>(1u << l->area()) : 0;
    }

    // Turns one baked tile plus the links assigned to it into Detour tile data and adds it to the
    // mesh. Detour stores off-mesh connections inside tiles, so a link that comes, goes or moves
    // means building its tile again. The tile's place in the grid must be free, which is why
    // RebuildTile removes the old one first.
    bool AddTile(NavMeshSurface* s, int index) {
        SurfaceState& st = *s->state;
        const TileSource& t = *st.tiles[index];
        // Static scratch, six floats per link for its two ends, to keep these arrays off the stack
        // and avoid allocating. The function must therefore not run twice at once.
        static float conVerts[kMaxLinksPerTile * 6];
        static float conRad[kMaxLinksPerTile];
        static unsigned short conFlags[kMaxLinksPerTile];
        static unsigned char conAreas[kMaxLinksPerTile];
        static unsigned char conDir[kMaxLinksPerTile];
        static unsigned int conIds[kMaxLinksPerTile];
        int ncon = 0;
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (!ls.assigned || ls.tileSurface != st.id || ls.tileIndex != index) continue;
            if (ncon == kMaxLinksPerTile) {
                Debug::LogError("[NavMesh] Link " + DescribeObject(l) +
                                ": more than 128 links start in one tile");
                // Dropping the assignment keeps the link state in step with the tile, which has no
                // room for it. The link is then treated as unplaced and may be tried again when
                // the surfaces change.
                ls.assigned = false;
                continue;
            }
            // Detour keeps a link in the tile whose bounds hold its start (the upper bound excluded).
            Vector3 start = ls.start;
            // A start snapped exactly onto a tile's border would belong to the neighbour by
            // Detour's rule and be dropped from this tile. With bounds 0 to 32, a start at x = 32
            // is moved to 31.999.
            start.x = std::clamp(start.x, t.bmin[0] + 1e-3f, t.bmax[0] - 1e-3f);
            start.z = std::clamp(start.z, t.bmin[2] + 1e-3f, t.bmax[2] - 1e-3f);
            ToDt(start, &conVerts[ncon * 6]);
            ToDt(ls.end, &conVerts[ncon * 6 + 3]);
            conRad[ncon] = std::max(l->width() * 0.5f, NavMeshLink::kMinEndRadius);
            conFlags[ncon] = LinkFlags(l);
            conAreas[ncon] = static_cast<unsigned char>(ls.detourArea);
            conDir[ncon] = l->bidirectional() ? DT_OFFMESH_CON_BIDIR : 0;
            conIds[ncon] = static_cast<unsigned int>(ls.id);
            ++ncon;
        }

        dtNavMeshCreateParams p;
        std::memset(&p, 0, sizeof(p));
        p.verts = t.verts.data();
        p.vertCount = static_cast<int>(t.verts.size() / 3);
        p.polys = t.polys.data();
        p.polyAreas = t.areas.data();
        p.polyFlags = t.flags.data();
        p.polyCount = t.polyCount();
        p.nvp = t.nvp;
        p.detailMeshes = t.detailMeshes.data();
        p.detailVerts = t.detailVerts.data();
        p.detailVertsCount = static_cast<int>(t.detailVerts.size() / 3);
        p.detailTris = t.detailTris.data();
        p.detailTriCount = static_cast<int>(t.detailTris.size() / 4);
        p.offMeshConVerts = conVerts;
        p.offMeshConRad = conRad;
        p.offMeshConFlags = conFlags;
        p.offMeshConAreas = conAreas;
        p.offMeshConDir = conDir;
        p.offMeshConUserID = conIds;
        p.offMeshConCount = ncon;
        // The surface id goes in twice, as user data and, below, as the tile layer. The layer is
        // what lets tiles of stacked surfaces share a grid cell, and what SurfaceById is given
        // later.
        p.userId = static_cast<unsigned int>(st.id);
        p.tileX = t.tx;
        p.tileY = t.ty;
        p.tileLayer = st.id;
        dtVcopy(p.bmin, t.bmin);
        dtVcopy(p.bmax, t.bmax);
        p.bmax[1] += NavMesh::kVerticalReach;  // link ends a little above the floor still belong here
        p.walkableHeight = t.walkableHeight;
        p.walkableRadius = t.walkableRadius;
        p.walkableClimb = t.walkableClimb;
        p.cs = t.cs;
        p.ch = t.ch;
        p.buildBvTree = true;

        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) {
            Debug::LogError("[NavMesh] Land " + DescribeObject(s) + ": a baked tile could not be built");
            return false;
        }
        dtTileRef ref = 0;
        // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added and frees it when
        // the tile is removed. When adding fails ownership stays here, so the buffer is freed by
        // hand.
        if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, &ref))) {
            dtFree(data);
            Debug::LogError("[NavMesh] Land " + DescribeObject(s) + ": a tile could not join the mesh");
            return false;
        }
        st.tileRefs[index] = ref;
        // Find each link's polygon and whether its far end joined.
        const dtMeshTile* tile = mesh->getTileByRef(ref);
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        for (int i = 0; i < tile->header->offMeshConCount; ++i) {
            const dtOffMeshConnection& con = tile->offMeshCons[i];
            NavMeshLink* l = LinkById(con.userId);
            // The id stored in the connection is looked up again instead of trusting the order of
            // the arrays, since Detour leaves out connections whose start it places outside the
            // tile.
            if (!l) continue;
            LinkState& ls = *l->state;
            // A polygon reference is the tile's base reference with the polygon index in its low
            // bits. LinkActivationChanged uses it to switch the link without a rebuild.
            ls.polyRef = base | static_cast<dtPolyRef>(con.poly);
            ls.connected = EndJoined(tile, con.poly);
        }
        return true;
    }

    // The link polygon's links: edge 0 joins its start, edge 1 its end.
    bool EndJoined(const dtMeshTile* tile, unsigned short polyIndex) const {
        const dtPoly& poly = tile->polys[polyIndex];
        bool start = false, end = false;
        for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            if (tile->links[k].edge == 0) start = true;
            if (tile->links[k].edge == 1) end = true;
        }
        return start && end;
    }

    // Taking a tile out changes its salt, so old references to its polygons no longer resolve. The
    // links in it lose their reference here but stay assigned, so the AddTile of a rebuild picks
    // them up again.
    void RemoveTile(NavMeshSurface* s, int index) {
        SurfaceState& st = *s->state;
        if (st.tileRefs[index] == 0) return;
        mesh->removeTile(st.tileRefs[index], nullptr, nullptr);
        st.tileRefs[index] = 0;
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (ls.assigned && ls.tileSurface == st.id && ls.tileIndex == index) {
                ls.polyRef = 0;
                ls.connected = false;
            }
        }
    }

    // The reference array is sized first because AddTile writes into it by index. A tile that
    // fails keeps reference 0 and the others still join, and the raised version makes waiting
    // links try again.
    void AddSurfaceTiles(NavMeshSurface* s) {
        SurfaceState& st = *s->state;
        st.tileRefs.assign(st.tiles.size(), 0);
        for (int i = 0; i < static_cast<int>(st.tiles.size()); ++i) AddTile(s, i);
        st.inMesh = true;
        ++surfaceVersion;
    }

    // Unlike RemoveTile alone, this also ends the assignment of the surface's links, since their
    // tile indices mean nothing after a new bake. They look for a new place in the next
    // PlaceLinks.
    void RemoveSurfaceTiles(NavMeshSurface* s) {
        SurfaceState& st = *s->state;
        for (int i = 0; i < static_cast<int>(st.tileRefs.size()); ++i) RemoveTile(s, i);
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (ls.assigned && ls.tileSurface == st.id) {
                ls.assigned = false;
                ls.connected = false;
                ls.polyRef = 0;
            }
        }
        st.inMesh = false;
        ++surfaceVersion;
    }

    // Does nothing for a surface that is gone or out of the mesh, so callers may pass pairs that
    // have gone stale in the meantime.
    void RebuildTile(int surfaceId, int index) {
        NavMeshSurface* s = SurfaceById(surfaceId);
        if (!s || !s->state->inMesh || index < 0 || index >= static_cast<int>(s->state->tiles.size())) return;
        RemoveTile(s, index);
        AddTile(s, index);
    }

    // Collects the tiles to rebuild, each pair once, so several links changing in one tile cost a
    // single rebuild. A link moved from tile 3 to tile 5 of surface 1 leaves the list as 1, 3, 1,
    // 5.
    void MarkAffected(int surfaceId, int index) {
        for (size_t i = 0; i + 1 < affectedTiles.size(); i += 2) {
            if (affectedTiles[i] == surfaceId && affectedTiles[i + 1] == index) return;
        }
        affectedTiles.push_back(surfaceId);
        affectedTiles.push_back(index);
    }

    // ---- surfaces ----

    void BakeSurface(NavMeshSurface* s) {
        SurfaceState& st = *s->state;
        // The bake runs before anything is removed, so a failed one leaves the old tiles in place
        // and working.
        Result<BakeOutput> baked = NavWorld::Bake(*s);
        if (!baked) {
            st.failed = true;
            st.error = baked.error();
            Debug::LogError(st.error);
            return;
        }
        // The old tiles must leave while tileRefs still matches them. Afterwards inMesh is false,
        // and Update adds the new tiles if the surface is enabled.
        if (st.inMesh) RemoveSurfaceTiles(s);
        BakeOutput out = baked.take();
        st.tiles = std::move(out.tiles);
        ++surfaceVersion;  // the baked data changed, even for a surface not in the mesh
        st.bakeMs = out.milliseconds;
        st.error.clear();
        st.failed = false;
        // CheckMoves compares the transform with this pose, so it has to be the one the tiles were
        // baked at.
        st.bakedPose = s->transform()->localToWorldMatrix();
    }

    // ---- links ----

    int PrivateArea(NavMeshLink* l) {
        // Gives the link its Detour area and returns it. The private id from an earlier call is
        // released first, so calling this again for the same link does not use up ids. A negative
        // cost modifier means the link has no cost of its own and uses its area's.
        LinkState& ls = *l->state;
        if (ls.detourArea >= kFirstPrivateArea) privateAreaUsed[ls.detourArea] = false;
        ls.detourArea = l->area();
        if (l->costModifier() < 0) return ls.detourArea;
        for (int a = kFirstPrivateArea; a < kDetourAreas; ++a) {
            if (privateAreaUsed[a]) continue;
            privateAreaUsed[a] = true;
            // Costs stay at 1 or above because the path search estimates the rest of the way by
            // straight distance, and a cheaper area could make that estimate too high. A modifier
            // of 5 is kept, while 0.5 becomes 1.
            areaCost[a] = std::max(1.0f, l->costModifier());
            filter.setAreaCost(a, areaCost[a]);
            for (int i = 0; i < kFilterSlots; ++i) crowd->getEditableFilter(i)->setAreaCost(a, areaCost[a]);
            ls.detourArea = a;
            return a;
        }
        Debug::LogWarning("[NavMesh] Link " + DescribeObject(l) +
                          ": too many links with their own cost; this one uses its area's cost");
        return ls.detourArea;
    }

    // The tile still holds the connection after this, so it is marked for a rebuild. Callers must
    // run RebuildTile over affectedTiles afterwards.
    void Unassign(NavMeshLink* l) {
        LinkState& ls = *l->state;
        if (!ls.assigned) return;
        ls.assigned = false;
        ls.connected = false;
        ls.polyRef = 0;
        MarkAffected(ls.tileSurface, ls.tileIndex);
    }

    // Finds the tile for the link's start and checks both ends; false with a reason to wait.
    bool Assign(NavMeshLink* l, const char*& reason) {
        LinkState& ls = *l->state;
        const float rad = std::max(l->width() * 0.5f, NavMeshLink::kMinEndRadius);
        // Both ends are looked up with all areas allowed, because an agent's mask is tested
        // against the link's own flags and the ground when a path is searched, not when the link
        // is placed.
        const dtQueryFilter* any = QueryFilter(NavMesh::AllAreas);
        float startPt[3], endPt[3];
        dtPolyRef startRef = 0, endRef = 0;
        const Vector3 ws = l->WorldStart(), we = l->WorldEnd();
        if (!Snap(ws, rad, NavMesh::kVerticalReach, any, startRef, startPt)) {
            reason = "its start is off the mesh";
            return false;
        }
        if (!Snap(we, rad, NavMesh::kVerticalReach, any, endRef, endPt)) {
            reason = "its end is off the mesh";
            return false;
        }
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        mesh->getTileAndPolyByRef(startRef, &tile, &poly);
        const dtMeshTile* endTile = nullptr;
        mesh->getTileAndPolyByRef(endRef, &endTile, &poly);
        if (!tile || !endTile) {
            reason = "its ends are off the mesh";
            return false;
        }
        // Detour joins a link's far end only within its own tile or one of the eight around it. A
        // start in column 3 can reach columns 2 to 4, diagonals included, but not column 5.
        if (std::abs(endTile->header->x - tile->header->x) > 1 ||
            std::abs(endTile->header->y - tile->header->y) > 1) {
            reason = "its ends are more than a tile apart";
            return false;
        }
        NavMeshSurface* s = SurfaceById(tile->header->layer);
        if (!s) {
            reason = "its start is off the mesh";
            return false;
        }
        // The surface's tile index is found by comparing references, since the mesh tile does not
        // store it. AddTile and RebuildTile work with that index.
        int index = -1;
        for (int i = 0; i < static_cast<int>(s->state->tiles.size()); ++i) {
            if (s->state->tileRefs[i] == mesh->getTileRef(tile)) index = i;
        }
        if (index < 0) {
            reason = "its start is off the mesh";
            return false;
        }
        // The snapped points are kept rather than the link's own, so the connection starts and
        // ends on the mesh surface. AddTile reads them on every rebuild.
        ls.start = FromDt(startPt);
        ls.end = FromDt(endPt);
        ls.tileSurface = s->state->id;
        ls.tileIndex = index;
        ls.assigned = true;
        PrivateArea(l);
        MarkAffected(ls.tileSurface, ls.tileIndex);
        return true;
    }

    // Some baked polygon (in the mesh or kept aside) lies under the point: its surface is merely off.
    bool NearBakedData(const Vector3& p, float rad) const {
        for (const NavMeshSurface* s : surfaces) {
            for (const auto& t : s->state->tiles) {
                // A cheap test against the tile's box, widened by the end radius and the vertical
                // reach, skips the polygon loop for tiles that cannot hold the point.
                if (p.x < t->bmin[0] - rad || p.x > t->bmax[0] + rad || p.z < t->bmin[2] - rad ||
                    p.z > t->bmax[2] + rad || p.y < t->bmin[1] - NavMesh::kVerticalReach ||
                    p.y > t->bmax[1] + NavMesh::kVerticalReach)
                    continue;
                for (int i = 0; i < t->polyCount(); ++i) {
                    // The polygon's cell box, widened by the end radius.
                    float mn[3] = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
                    float mx[3] = {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
                    // Each polygon takes 2 * nvp entries in Recast's layout: first its vertex
                    // indices, then its neighbours. Only the first half is read here.
                    const unsigned short* pv = &t->polys[i * t->nvp * 2];
                    for (int k = 0; k < t->nvp && pv[k] != RC_MESH_NULL_IDX_; ++k) {
                        const unsigned short* v = &t->verts[pv[k] * 3];
                        // Baked vertices are whole cell counts from the tile's lower corner. With
                        // a corner at x = 32 and cells of 0.25, a vertex at 10 lies at 32 + 10 *
                        // 0.25 = 34.5.
                        const float w[3] = {t->bmin[0] + v[0] * t->cs, t->bmin[1] + v[1] * t->ch,
                                            t->bmin[2] + v[2] * t->cs};
                        for (int c = 0; c < 3; ++c) {
                            mn[c] = std::min(mn[c], w[c]);
                            mx[c] = std::max(mx[c], w[c]);
                        }
                    }
                    if (p.x >= mn[0] - rad && p.x <= mx[0] + rad && p.z >= mn[2] - rad &&
                        p.z <= mx[2] + rad && p.y >= mn[1] - NavMesh::kVerticalReach &&
                        p.y <= mx[1] + NavMesh::kVerticalReach)
                        return true;
                }
            }
        }
        return false;
    }
    // Recast fills the unused vertex entries of a polygon with this value, so the first one ends
    // the vertex list.
    static constexpr unsigned short RC_MESH_NULL_IDX_ = 0xffff;

    // Places links in three steps: assign each unplaced link to a tile, rebuild the touched tiles,
    // then read back which links joined at both ends. The rebuild comes after all assignments so
    // that a tile shared by several links is built once. Surfaces must already have their tiles in
    // the mesh, because Assign snaps to it.
    void PlaceLinks() {
        affectedTiles.clear();
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (ls.dirty) {
                // Unassign marks the old tile and a successful Assign marks the new one, so a
                // moved link disappears from one and appears in the other in the same pass.
                Unassign(l);
                ls.dirty = false;
                ls.attemptVersion = 0;
                ls.pose = l->transform()->localToWorldMatrix();
            }
            if (ls.assigned) continue;
            if (ls.attemptVersion == surfaceVersion) continue;
            // A literal, copied only when it changes: links waiting for their mesh retry on every
            // change of the surface.
            const char* reason = "";
            if (Assign(l, reason)) {
                ls.waitReason.clear();
            } else {
                ls.attemptVersion = surfaceVersion;
                if (ls.waitReason != reason) ls.waitReason = reason;
            }
        }
        for (size_t i = 0; i + 1 < affectedTiles.size(); i += 2)
            RebuildTile(affectedTiles[i], affectedTiles[i + 1]);
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            // Detour joins a far end by itself when that tile arrives later: read the state again.
            if (ls.assigned && ls.polyRef) {
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                ls.connected = dtStatusSucceed(mesh->getTileAndPolyByRef(ls.polyRef, &tile, &poly)) &&
                               EndJoined(tile, static_cast<unsigned short>(poly - tile->polys));
            }
            if (ls.assigned && !ls.connected && ls.waitReason.empty())
                ls.waitReason = "its end did not join the mesh";
            if (ls.connected) {
                ls.waitReason.clear();
                ls.pendingSince = -1;
            }
        }
    }

    // Reports a link that stays unconnected, but only after a delay, so a surface that loads a
    // little later than its links raises no error. Each link is reported once, until LinkChanged
    // clears errorLogged.
    void CheckLinkErrors() {
        const double now = Time::realtimeSinceStartupAsDouble();
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (!ls.enabled || ls.connected || ls.errorLogged) continue;
            // The wait starts at the first check that finds the link unconnected. LinkEnabled,
            // LinkChanged and a successful join set this back to -1, which starts a fresh wait.
            if (ls.pendingSince < 0) ls.pendingSince = now;
            if (now - ls.pendingSince < NavMeshLink::kLinkErrorDelay) continue;
            const float rad = std::max(l->width() * 0.5f, NavMeshLink::kMinEndRadius);
            const Vector3 start = l->WorldStart(), end = l->WorldEnd();
            const bool tooFar = ls.waitReason == "its ends are more than a tile apart";
            // Checked already against the same baked data and ends: the answer stands.
            if (!tooFar && ls.bakedCheckVersion == surfaceVersion && ls.checkedStart == start &&
                ls.checkedEnd == end && ls.checkedRadius == rad)
                continue;
            const bool startBaked = NearBakedData(start, rad);
            const bool endBaked = NearBakedData(end, rad);
            // Both ends on baked polygons: a surface is only switched off, nothing is wrong.
            if (startBaked && endBaked && !tooFar) {
                // The inputs of the answer are remembered because NearBakedData walks all baked
                // polygons. The check above skips the walk until the baked data, an end or the
                // radius changes.
                ls.bakedCheckVersion = surfaceVersion;
                ls.checkedStart = start;
                ls.checkedEnd = end;
                ls.checkedRadius = rad;
                continue;
            }
            ls.errorLogged = true;
            std::string why = ls.waitReason;
            // The stored reason was made against the live mesh. An end with no baked ground under
            // it is the more exact cause, so it replaces that reason.
            if (!startBaked)
                why = "its start is off the mesh";
            else if (!endBaked)
                why = "its end is off the mesh";
            Debug::LogError("[NavMesh] Land " + DescribeObject(l) + ": navigation link left out, " + why);
        }
    }

    // ---- per frame ----

    void CheckMoves() {
        for (NavMeshSurface* s : surfaces) {
            SurfaceState& st = *s->state;
            if (st.tiles.empty() || st.wantBake) continue;
            // A surface that is off is not compared, and its seenVersion is left alone. A move
            // made in the meantime is noticed at the first check after it is enabled.
            if (!st.enabled && !st.inMesh) continue;
            // Unmoved since the pose was last read: no need to compare it.
            const std::uint64_t version = s->transform()->changeVersion();
            if (version == st.seenVersion) continue;
            st.seenVersion = version;
            // The version changes for any write to the transform, even one that sets the same
            // values, so the poses decide whether a bake is needed. Clearing failed gives a
            // surface that could not be baked a new chance at its new place.
            if (!SamePose(st.bakedPose, s->transform()->localToWorldMatrix())) {
                st.wantBake = true;
                st.failed = false;
                dirty = true;
            }
        }
        for (NavMeshLink* l : links) {
            LinkState& ls = *l->state;
            if (ls.dirty) continue;
            const std::uint64_t version = l->transform()->changeVersion();
            if (version == ls.seenVersion) continue;
            ls.seenVersion = version;
            if (!SamePose(ls.pose, l->transform()->localToWorldMatrix())) {
                ls.dirty = true;
                dirty = true;
            }
        }
        for (ObstacleEntry& e : obstacles) {
            const bool on = e.obstacle->isActiveAndEnabled();
            Vector3 mn = e.min, mx = e.max;
            if (on) e.obstacle->GetWorldBounds(mn, mx);
            // While an obstacle stays off, its box does not matter. Switching on cuts only the new
            // box, switching off only the old one, and a move cuts both, so the old hole closes
            // and the new one opens.
            if (on == e.on && (!on || (mn == e.min && mx == e.max))) continue;
            if (e.on) Cut(e.min, e.max);
            if (on) Cut(mn, mx);
            e.on = on;
            e.min = mn;
            e.max = mx;
        }
        CheckLinkErrors();
    }

    // Surfaces whose baked tiles overlap the box bake again.
    void Cut(const Vector3& mn, const Vector3& mx) {
        for (NavMeshSurface* s : surfaces) {
            SurfaceState& st = *s->state;
            for (const auto& t : st.tiles) {
                if (mx.x < t->bmin[0] || mn.x > t->bmax[0] || mx.z < t->bmin[2] || mn.z > t->bmax[2] ||
                    mx.y < t->bmin[1] - NavMesh::kVerticalReach ||
                    mn.y > t->bmax[1] + NavMesh::kVerticalReach)
                    continue;
                // Only marks the surface; the bake happens once in Update however many obstacles
                // moved. One overlapping tile is enough, since the whole surface is baked again.
                st.wantBake = true;
                st.failed = false;
                dirty = true;
                break;
            }
        }
    }

    void Update() {
        // A call that arrives while an update is running returns at once, so nothing changes the
        // tile and link lists under the loops below.
        if (updating) return;
        updating = true;
        const std::int64_t frame = Time::frameCount();
        // Transforms are compared at most once per frame here, so many queries in one frame share
        // a single check. It has to run before the dirty test because it may set that flag.
        if (frame != lastMoveCheckFrame) {
            lastMoveCheckFrame = frame;
            CheckMoves();
        }
        if (dirty) {
            dirty = false;
            for (NavMeshSurface* s : surfaces) {
                SurfaceState& st = *s->state;
                // Baking does not depend on the surface being enabled, so a disabled one has its
                // tiles ready for when it is switched on. Bake comes before the in or out
                // decision, which needs to know whether there are tiles.
                if (st.wantBake && !st.failed) {
                    st.wantBake = false;
                    BakeSurface(s);
                }
                const bool in = st.enabled && !st.tiles.empty();
                if (in && !st.inMesh) AddSurfaceTiles(s);
                if (!in && st.inMesh) RemoveSurfaceTiles(s);
            }
            // Runs last because links snap to the tiles that the loop above has just added or
            // removed.
            PlaceLinks();
        }
        updating = false;
    }

    // ---- agents ----

    dtCrowdAgentParams ParamsOf(NavMeshAgent* a) {
        dtCrowdAgentParams p;
        std::memset(&p, 0, sizeof(p));
        p.radius = std::min(a->radius(), kMaxAgentRadius);
        p.height = a->height();
        p.maxAcceleration = a->acceleration();
        p.maxSpeed = a->speed();
        p.collisionQueryRange = p.radius * CrowdTuning::kCollisionQueryRadii;
        p.pathOptimizationRange = p.radius * CrowdTuning::kPathOptimizationRadii;
        // Priority: Detour has none; important agents (low numbers) push through, others give way.
        p.separationWeight = 0.5f + 3.0f * (static_cast<float>(a->avoidancePriority()) / 99.0f);
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        p.obstacleAvoidanceType = 0;
        // Place and AgentParamsChanged must set the filter slot before this is called, or the
        // agent would move by its old mask.
        p.queryFilterType = static_cast<unsigned char>(a->state->filter);
        p.userData = a;
        return p;
    }

    const float* Extents() const {
        static const float ext[3] = {NavMesh::kVerticalReach, NavMesh::kVerticalReach,
                                     NavMesh::kVerticalReach};
        return ext;
    }

    // Puts an enabled agent into the crowd at its transform; false while there is no mesh there.
    bool Place(NavMeshAgent* a) {
        AgentState& st = *a->state;
        st.filter = FilterFor(a->areaMask());
        // The mesh point lies baseOffset below the transform. WriteTransform and the other writers
        // of the transform add the same offset back.
        const Vector3 pos = a->transform()->position() - Vector3(0, a->baseOffset(), 0);
        dtPolyRef ref = 0;
        float nearest[3];
        if (!Snap(pos, NavMesh::kVerticalReach, NavMesh::kVerticalReach, crowd->getFilter(st.filter), ref,
                  nearest))
            return false;
        // On failure the agent simply stays out of the crowd, and CrowdUpdate tries again each
        // frame, so the message for a full crowd is kept to one by errorLogged.
        const dtCrowdAgentParams params = ParamsOf(a);
        const int idx = crowd->addAgent(nearest, &params);
        if (idx < 0) {
            if (!st.errorLogged) {
                st.errorLogged = true;
                Debug::LogError("[NavMesh] Agent " + DescribeObject(a) +
                                ": more than 128 agents; this one stays off");
            }
            return false;
        }
        st.crowdIndex = idx;
        st.stoppedApplied = a->isStopped();
        byIndex[idx] = a;
        st.linkPhase = AgentLinkPhase::None;
        st.arrived = false;
        st.velocity = Vector3::zero();
        // A destination outlives a lost mesh, so an agent that was thrown off its land continues
        // on its way once it is placed again.
        if (st.hasDestination) Request(a);
        return true;
    }

    // Takes the agent's slot away; a slot the crowd still animates over a link is parked until done,
    // so the next agent given that slot is not carried along.
    void Unplace(NavMeshAgent* a) {
        AgentState& st = *a->state;
        if (st.crowdIndex < 0) return;
        const int idx = st.crowdIndex;
        byIndex[idx] = nullptr;
        const dtCrowdAgent* ag = crowd->getAgent(idx);
        // A parked slot stays active in the crowd, so addAgent cannot hand it out. It is made tiny
        // and its steering flags are cleared so it barely affects others, and CrowdUpdate frees it
        // when the animation ends.
        if (ag && ag->active && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            parked[idx] = true;
            crowd->resetMoveTarget(idx);
            dtCrowdAgentParams p = ag->params;
            p.radius = 0.01f;
            p.userData = nullptr;
            p.updateFlags = 0;
            crowd->updateAgentParameters(idx, &p);
        } else {
            crowd->removeAgent(idx);
        }
        st.crowdIndex = -1;
        st.linkPhase = AgentLinkPhase::None;
        st.velocity = Vector3::zero();
    }

    // The phases in which the agent is held by a link and new move requests must wait.
    // AnimFinishing is not among them: the link is complete then, and only the crowd's own
    // animation is still running.
    bool OnLinkPhase(const AgentState& st) const {
        return st.linkPhase == AgentLinkPhase::Approach || st.linkPhase == AgentLinkPhase::OnLink ||
               st.linkPhase == AgentLinkPhase::CrowdAnim;
    }

    // Asks the crowd for the stored destination (when nothing holds the agent).
    void Request(NavMeshAgent* a) {
        AgentState& st = *a->state;
        if (st.crowdIndex < 0 || OnLinkPhase(st)) return;
        // A stopped agent is given a wish velocity of zero but keeps hasDestination, so releasing
        // the stop and calling this again resumes the trip. Without a destination the crowd's
        // target is cleared as well.
        if (!st.hasDestination || a->isStopped()) {
            const float zero[3] = {0, 0, 0};
            crowd->requestMoveVelocity(st.crowdIndex, zero);
            if (!st.hasDestination) crowd->resetMoveTarget(st.crowdIndex);
            return;
        }
        dtPolyRef ref = 0;
        float nearest[3];
        // The destination is snapped again although it was stored snapped, because tiles may have
        // been rebuilt since, and then the old polygon reference would no longer resolve.
        if (!Snap(st.destination, NavMesh::kSnapDistance, NavMesh::kVerticalReach,
                  crowd->getFilter(st.filter), ref, nearest)) {
            crowd->resetMoveTarget(st.crowdIndex);
            return;
        }
        crowd->requestMoveTarget(st.crowdIndex, ref, nearest);
    }

    // The link an agent's corner polygon belongs to, with the end it enters by.
    void FillLinkData(AgentState& st, dtPolyRef linkRef, const float* entry) {
        st.linkRef = linkRef;
        st.link = OffMeshLinkData{};
        const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(linkRef);
        if (!con) return;
        const float* a = &con->pos[0];
        const float* b = &con->pos[3];
        const bool fromA = dtVdistSqr(entry, a) <= dtVdistSqr(entry, b);
        NavMeshLink* l = LinkById(con->userId);
        st.link.valid = true;
        st.link.startPos = FromDt(fromA ? a : b);
        st.link.endPos = FromDt(fromA ? b : a);
        st.link.activated = l && l->activated() && l->state->enabled;
        st.link.owner = l;
    }

    // The link the crowd just entered: Detour forgets which one (its corners are cleared), but the
    // corridor already stands at the far end, and the agent near the near one.
    void FindCrowdLink(const dtCrowdAgent* ag, AgentState& st) {
        const float* far = ag->corridor.getPos();
        float best = Mathf::Infinity;
        st.link = OffMeshLinkData{};
        for (NavMeshLink* l : links) {
            const LinkState& ls = *l->state;
            if (!ls.polyRef) continue;
            const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(ls.polyRef);
            if (!con) continue;
            for (int side = 0; side < 2; ++side) {
                const float* exit = &con->pos[side * 3];
                const float* entry = &con->pos[(1 - side) * 3];
                // These are squared distances, so 0.01 means the exit must lie within 0.1 m of
                // where the corridor stands.
                if (dtVdistSqr(exit, far) > 0.01f) continue;
                const float d = dtVdistSqr(entry, ag->npos);
                // Several links may share an exit, so the one whose entry is nearest to the agent
                // wins. If none matches, st.link stays empty and invalid.
                if (d < best) {
                    best = d;
                    FillLinkData(st, ls.polyRef, entry);
                }
            }
        }
    }

    // Moves a crowd agent to a point of the mesh at once (no link, no velocity).
    bool Relocate(NavMeshAgent* a, const Vector3& p) {
        AgentState& st = *a->state;
        dtPolyRef ref = 0;
        float nearest[3];
        if (!Snap(p, NavMesh::kSnapDistance, NavMesh::kVerticalReach, crowd->getFilter(st.filter), ref,
                  nearest))
            return false;
        dtCrowdAgent* ag = crowd->getEditableAgent(st.crowdIndex);
        if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
            // The crowd's own link animation would keep moving it: give it a fresh slot.
            const bool had = st.hasDestination;
            Unplace(a);
            // Place reads the position from the transform, so it has to be moved before the agent
            // is placed again.
            a->transform()->SetPosition(FromDt(nearest) + Vector3(0, a->baseOffset(), 0));
            st.hasDestination = had;
            return Place(a);
        }
        // The crowd agent is put into the state of one just added: corridor at the new point, no
        // neighbours, corners or velocity. Old corners left here would let the next frame steer
        // toward, or trigger on, the place it came from.
        ag->corridor.reset(ref, nearest);
        ag->boundary.reset();
        ag->partial = false;
        ag->topologyOptTime = 0;
        ag->targetReplanTime = 0;
        ag->nneis = 0;
        ag->ncorners = 0;
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->vel, 0, 0, 0);
        dtVcopy(ag->npos, nearest);
        ag->desiredSpeed = 0;
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        st.linkPhase = AgentLinkPhase::None;
        st.velocity = Vector3::zero();
        return true;
    }

    void WriteTransform(NavMeshAgent* a, const dtCrowdAgent* ag, float dt) {
        Transform* t = a->transform();
        if (a->updatePosition) {
            const Vector3 p = FromDt(ag->npos) + Vector3(0, a->baseOffset(), 0);
            // Skipping an equal position keeps the transform's change version still for agents
            // that stand, so nothing that watches it has to react.
            if (p != t->position()) t->SetPosition(p);
        }
        if (a->updateRotation && dt > 0) {
            // Agents turn about world up only, toward their motion, at angularSpeed: yaw angles,
            // not quaternion blends, since this runs for every agent every frame.
            const float vx = ag->vel[0], vz = ag->vel[2];
            // Below 0.1 m/s (0.01 squared) the direction of motion is mostly noise, so the agent
            // keeps its heading.
            if (vx * vx + vz * vz > 0.01f) {
                const Vector3 fwd = t->forward();
                const float current = std::atan2(fwd.x, fwd.z);
                const float wanted = std::atan2(vx, vz);
                float delta = wanted - current;
                // Both angles lie between -PI and PI, so one correction gives the shorter turn.
                // From 3.0 to -3.0 the raw difference is -6.0, which becomes about 0.28.
                if (delta > Mathf::PI) delta -= 2 * Mathf::PI;
                if (delta < -Mathf::PI) delta += 2 * Mathf::PI;
                // An agent that was tilted by other code is set upright even when its heading
                // already fits, because the rotation written below holds yaw alone.
                const bool level = std::fabs(fwd.y) < 1e-4f;
                if (std::fabs(delta) > 1e-5f || !level) {
                    // At 120 degrees per second and a frame of 0.02 s the step is 2.4 degrees. The
                    // clamp stops exactly at the wanted yaw instead of swinging past it.
                    const float step = a->angularSpeed() * Mathf::Deg2Rad * dt;
                    const float yaw = current + std::clamp(delta, -step, step);
                    t->SetRotation(Quaternion(0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f)));
                }
            }
        }
    }

    void CrowdUpdate(float dt) {
        // Once per frame by construction: the moves of surfaces, links and obstacles are checked here,
        // and by queries only in frames that have not had a crowd update yet.
        lastMoveCheckFrame = Time::frameCount();
        // lastMoveCheckFrame was set just before, so the Update that follows does not compare the
        // transforms a second time.
        CheckMoves();
        Update();
        // Agents waiting for a mesh try again.
        for (NavMeshAgent* a : agents) {
            if (a->state->crowdIndex < 0) Place(a);
        }
        // Agents are placed even at zero dt, so a paused game still gets them onto the mesh. The
        // rest divides by dt and moves agents, so it stops here.
        if (dt <= 0) return;
        // No agent in the crowd (none placed, none finishing a link): nothing for it to move.
        bool anyAgent = false;
        for (int idx = 0; idx < NavMeshAgent::kMaxAgents && !anyAgent; ++idx)
            anyAgent = byIndex[idx] != nullptr || parked[idx];
        if (!anyAgent) return;

        // This loop looks at the corners from the last crowd update and sets velocity requests, so
        // it must come before crowd->update to take effect in this frame.
        for (int idx = 0; idx < NavMeshAgent::kMaxAgents; ++idx) {
            NavMeshAgent* a = byIndex[idx];
            if (!a) continue;
            AgentState& st = *a->state;
            dtCrowdAgent* ag = crowd->getEditableAgent(idx);
            // Only an agent walking to a target can take a link; one held by a velocity request or
            // without a target is left alone. The crowd cuts its corner list after an off-mesh
            // connection, so looking at the last corner is enough.
            if (st.linkPhase == AgentLinkPhase::None && ag->state == DT_CROWDAGENT_STATE_WALKING &&
                (ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                 ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY) &&
                ag->ncorners > 0 &&
                (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
                const float* corner = &ag->cornerVerts[(ag->ncorners - 1) * 3];
                // Our trigger is a little wider than the crowd's, so the crowd never enters the link.
                const float trigger =
                    ag->params.radius * kTriggerRadiusFactor + ag->params.maxSpeed * dt + 0.05f;
                if (Dist2D(ag->npos, corner) < trigger) {
                    FillLinkData(st, ag->cornerPolys[ag->ncorners - 1], corner);
                    st.linkPhase = AgentLinkPhase::Approach;
                    st.approachTime = 0;
                }
            }
            if (st.linkPhase == AgentLinkPhase::Approach) {
                float target[3];
                ToDt(st.link.startPos, target);
                const float d = Dist2D(ag->npos, target);
                st.approachTime += dt;
                // Past the timeout the link is reported from wherever the agent stands, so a crowd
                // around the start cannot hold it there forever.
                if (d <= kApproachDone || st.approachTime > kApproachTimeout) {
                    st.linkPhase = AgentLinkPhase::OnLink;
                    const float zero[3] = {0, 0, 0};
                    crowd->requestMoveVelocity(idx, zero);
                    // With automatic crossing the agent is moved to the far end in the same frame.
                    // Otherwise it stays in OnLink until AgentCompleteLink or AgentWarp is called.
                    if (a->autoTraverseOffMeshLink) CompleteLink(a);
                } else {
                    // Limits the speed so one frame does not carry the agent past the start: with
                    // 0.15 m left and dt 0.1 it moves at 1.5 m/s. Here d is above kApproachDone,
                    // so dividing by it is fine.
                    const float s = std::min(ag->params.maxSpeed, d / dt);
                    float v[3] = {(target[0] - ag->npos[0]) / d * s, 0, (target[2] - ag->npos[2]) / d * s};
                    crowd->requestMoveVelocity(idx, v);
                }
            }
            // Arrival within the stopping distance holds the agent where it is.
            if (st.linkPhase == AgentLinkPhase::None && st.hasDestination && !st.arrived &&
                a->stoppingDistance() > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
                float remaining = 0;
                const float* prev = ag->npos;
                for (int k = 0; k < ag->ncorners; ++k) {
                    remaining += dtVdist(prev, &ag->cornerVerts[k * 3]);
                    prev = &ag->cornerVerts[k * 3];
                }
                if (remaining <= a->stoppingDistance()) {
                    // Keeps the test from running again every frame. The destination stays set,
                    // and a new AgentSetDestination clears this mark.
                    st.arrived = true;
                    const float zero[3] = {0, 0, 0};
                    crowd->requestMoveVelocity(idx, zero);
                }
            }
        }

        crowd->update(dt, nullptr);

        for (int idx = 0; idx < NavMeshAgent::kMaxAgents; ++idx) {
            const dtCrowdAgent* ag = crowd->getAgent(idx);
            if (parked[idx]) {
                // The crowd has finished carrying the copy over the link, or has dropped it, so
                // the slot can be given to another agent now.
                if (!ag->active || ag->state != DT_CROWDAGENT_STATE_OFFMESH) {
                    crowd->removeAgent(idx);
                    parked[idx] = false;
                }
                continue;
            }
            NavMeshAgent* a = byIndex[idx];
            if (!a) continue;
            AgentState& st = *a->state;
            // This check comes before the link phases because an agent without mesh has no valid
            // polygon to work with. Unplace also ends any link it was on.
            if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
                // The mesh left from under it (its land switched off or unloaded): wait off the mesh,
                // destination kept, and join again where the transform stands once there is mesh.
                Unplace(a);
                continue;
            }
            if (st.linkPhase == AgentLinkPhase::None && ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
                // The crowd entered a link after all (its path changed within this update): report it
                // like any other; the crowd finishes carrying its own copy to the far end.
                FindCrowdLink(ag, st);
                st.linkPhase = AgentLinkPhase::CrowdAnim;
                // Clears the target so the crowd does not walk on from the far end before the link
                // is completed. CompleteLink asks for the destination again.
                crowd->resetMoveTarget(idx);
                if (a->autoTraverseOffMeshLink) CompleteLink(a);
            }
            // The animation is over, so the transform follows the crowd again in this same frame,
            // and the path is planned from where the agent landed.
            if (st.linkPhase == AgentLinkPhase::AnimFinishing && ag->state != DT_CROWDAGENT_STATE_OFFMESH) {
                st.linkPhase = AgentLinkPhase::None;
                Request(a);
            }
            // On a link, and while the crowd finishes its own link animation after the link was
            // completed, whoever carries the agent across owns the transform.
            if (st.linkPhase == AgentLinkPhase::OnLink || st.linkPhase == AgentLinkPhase::CrowdAnim ||
                st.linkPhase == AgentLinkPhase::AnimFinishing) {
                st.velocity = Vector3::zero();
                continue;
            }
            st.velocity = FromDt(ag->vel);
            WriteTransform(a, ag, dt);
        }
    }

    // Ends a link crossing. If the crowd is animating the agent itself, only the phase changes and
    // the crowd is left to finish. Otherwise the agent is set down at the far end and its
    // destination is requested from there. Completing during the approach works too, and a call
    // outside a link does nothing.
    void CompleteLink(NavMeshAgent* a) {
        AgentState& st = *a->state;
        if (st.crowdIndex < 0) return;
        if (st.linkPhase == AgentLinkPhase::CrowdAnim) {
            st.linkPhase = AgentLinkPhase::AnimFinishing;
            st.link = OffMeshLinkData{};
            if (st.hasDestination && !a->isStopped()) Request(a);
            return;
        }
        if (st.linkPhase != AgentLinkPhase::OnLink && st.linkPhase != AgentLinkPhase::Approach) return;
        // Copied first because the link data is cleared before the move. The phase must also be
        // None by the time Request runs, or Request would return without asking.
        const Vector3 end = st.link.endPos;
        st.linkPhase = AgentLinkPhase::None;
        st.link = OffMeshLinkData{};
        st.linkRef = 0;
        if (!Relocate(a, end)) return;
        if (a->updatePosition)
            a->transform()->SetPosition(a->state->crowdIndex >= 0
                                            ? FromDt(crowd->getAgent(a->state->crowdIndex)->npos) +
                                                  Vector3(0, a->baseOffset(), 0)
                                            : end);
        Request(a);
    }

    // The agent's path as corners into the scratch buffers; the count (0: none).
    int AgentStraight(const NavMeshAgent* a) {
        const AgentState& st = *a->state;
        if (st.crowdIndex < 0) return 0;
        const dtCrowdAgent* ag = crowd->getAgent(st.crowdIndex);
        // An agent without a target has no path to show, except on a link: there the target was
        // replaced or cleared on purpose, and the corridor still describes the way.
        if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            if (!OnLinkPhase(st)) return 0;
        }
        const int npath = ag->corridor.getPathCount();
        if (npath <= 0) return 0;
        int n = 0;
        // Runs from the agent's present position along its corridor. At most kMaxCorners corners
        // come back, so a longer path is cut off there.
        query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), npath, straight,
                                straightFlags, straightRefs, &n, NavMeshPath::kMaxCorners, 0);
        return n;
    }
};

// ---------------------------------------------------------------------------------------------

NavWorld& NavWorld::Get() {
    // Created on first use. The hooks go through Get() and hold no pointer to Impl, so they keep
    // working after Reset replaces it.
    static NavWorld* instance = [] {
        // Never destroyed: components may still leave the world while statics are torn down.
        auto* w = new NavWorld();
        Loop::AddHook(FrameOrder::NavigationCrowd, [] { NavWorld::Get().CrowdUpdate(Time::deltaTime()); });
        Loop::AddHook(FrameOrder::ResetNavigation, [] { NavWorld::Get().Reset(); });
        return w;
    }();
    return *instance;
}

NavWorld::NavWorld() : impl(std::make_unique<Impl>()) {}

void* NavWorld::RawNavMesh() {
    return impl->mesh;
}
void* NavWorld::RawCrowd() {
    return impl->crowd;
}

// ---- surfaces ----

void NavWorld::SurfaceAwake(NavMeshSurface* s) {
    SurfaceState& st = *s->state;
    // May be called more than once, and SurfaceEnabled relies on that. The id is given once and
    // must be unique, since it serves as the layer of the surface's tiles.
    if (st.registered) return;
    st.registered = true;
    st.id = impl->nextSurfaceId++;
    st.wantBake = true;
    impl->surfaces.push_back(s);
    impl->dirty = true;
}

void NavWorld::SurfaceEnabled(NavMeshSurface* s) {
    SurfaceAwake(s);
    s->state->enabled = true;
    impl->dirty = true;
}

void NavWorld::SurfaceDisabled(NavMeshSurface* s) {
    s->state->enabled = false;
    impl->dirty = true;
}

void NavWorld::SurfaceDestroyed(NavMeshSurface* s) {
    SurfaceState& st = *s->state;
    if (!st.registered) return;
    // The tiles go at once rather than in the next Update, because the component will no longer
    // exist by then.
    if (st.inMesh) impl->RemoveSurfaceTiles(s);
    st.registered = false;
    st.enabled = false;
    auto& v = impl->surfaces;
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
    impl->dirty = true;
}

// Bakes at once instead of waiting for the next Update, and returns the error to the caller. The
// old tiles stay in use if the bake fails.
Status NavWorld::BuildSurface(NavMeshSurface* s) {
    SurfaceAwake(s);
    SurfaceState& st = *s->state;
    Result<BakeOutput> baked = Bake(*s);
    if (!baked) {
        st.error = baked.error();
        Debug::LogError(st.error);
        return Status::Fail(st.error);
    }
    if (st.inMesh) impl->RemoveSurfaceTiles(s);
    BakeOutput out = baked.take();
    st.tiles = std::move(out.tiles);
    st.bakeMs = out.milliseconds;
    st.error.clear();
    st.failed = false;
    // The Update below would otherwise bake the same surface a second time. With the flag cleared
    // it only adds the new tiles and places the links.
    st.wantBake = false;
    st.bakedPose = s->transform()->localToWorldMatrix();
    impl->dirty = true;
    Update();
    return Ok();
}

void NavWorld::RemoveSurfaceData(NavMeshSurface* s) {
    SurfaceState& st = *s->state;
    // Must come before tileRefs is cleared, since the references are what the tiles are removed
    // by.
    if (st.inMesh) impl->RemoveSurfaceTiles(s);
    st.tiles.clear();
    st.tileRefs.clear();
    st.wantBake = true;
    st.failed = false;
    impl->dirty = true;
}

// ---- links ----

void NavWorld::LinkAwake(NavMeshLink* l) {
    LinkState& ls = *l->state;
    if (ls.registered) return;
    ls.registered = true;
    ls.id = impl->nextLinkId++;
    ls.dirty = true;
    impl->links.push_back(l);
    impl->dirty = true;
}

void NavWorld::LinkEnabled(NavMeshLink* l) {
    LinkAwake(l);
    LinkState& ls = *l->state;
    ls.enabled = true;
    // The wait before an error starts again, so time spent disabled does not count toward it.
    ls.pendingSince = -1;
    LinkActivationChanged(l);
}

void NavWorld::LinkDisabled(NavMeshLink* l) {
    l->state->enabled = false;
    LinkActivationChanged(l);
}

void NavWorld::LinkDestroyed(NavMeshLink* l) {
    LinkState& ls = *l->state;
    if (!ls.registered) return;
    impl->affectedTiles.clear();
    // Unassign notes the link's tile, and the rebuild below runs after the link has left the list.
    // The tile is then built without it, and no connection is left in the mesh for agents to
    // enter.
    impl->Unassign(l);
    if (ls.detourArea >= kFirstPrivateArea) impl->privateAreaUsed[ls.detourArea] = false;
    ls.registered = false;
    auto& v = impl->links;
    v.erase(std::remove(v.begin(), v.end(), l), v.end());
    for (size_t i = 0; i + 1 < impl->affectedTiles.size(); i += 2)
        impl->RebuildTile(impl->affectedTiles[i], impl->affectedTiles[i + 1]);
    impl->affectedTiles.clear();
}

// For changes that affect the geometry, width, area or cost of a link: it is taken out and placed
// anew in the next Update. Clearing errorLogged lets a link that is still wrong be reported again.
void NavWorld::LinkChanged(NavMeshLink* l) {
    LinkState& ls = *l->state;
    ls.dirty = true;
    ls.errorLogged = false;
    ls.pendingSince = -1;
    impl->dirty = true;
}

void NavWorld::LinkActivationChanged(NavMeshLink* l) {
    LinkState& ls = *l->state;
    // Switching a link only rewrites its polygon's flags in the mesh, with no tile rebuilt. A link
    // without a polygon needs nothing, because AddTile reads the same flags when it builds one.
    if (ls.polyRef) impl->mesh->setPolyFlags(ls.polyRef, Impl::LinkFlags(l));
}

// ---- obstacles ----

void NavWorld::ObstacleChanged(NavMeshObstacle* o, bool alive) {
    auto& v = impl->obstacles;
    auto it = std::find_if(v.begin(), v.end(), [o](const ObstacleEntry& e) { return e.obstacle == o; });
    if (!alive) {
        if (it == v.end()) return;
        // A removed obstacle is not seen by later move checks, so its last box is cut here to have
        // the land under it baked again.
        if (it->on) impl->Cut(it->min, it->max);
        v.erase(it);
        return;
    }
    if (it == v.end()) {
        ObstacleEntry e;
        e.obstacle = o;
        v.push_back(e);
    }
    // The next move check compares the state and cuts.
    impl->lastMoveCheckFrame = -1;
    impl->dirty = true;
}

// ---- agents ----

void NavWorld::AgentEnabled(NavMeshAgent* a) {
    AgentState& st = *a->state;
    if (st.wanted) return;
    st.wanted = true;
    impl->agents.push_back(a);
    // Brings the mesh up to date first, so an agent enabled in the same frame as its land can be
    // placed right away. If there is no mesh yet, CrowdUpdate keeps trying, since the agent is
    // already in the list.
    impl->Update();
    impl->Place(a);
}

// Unlike an agent that lost its mesh, a disabled one forgets its destination and must be given a
// new one after it is enabled again.
void NavWorld::AgentDisabled(NavMeshAgent* a) {
    AgentState& st = *a->state;
    if (!st.wanted && st.crowdIndex < 0) return;
    impl->Unplace(a);
    st.wanted = false;
    st.hasDestination = false;
    st.arrived = false;
    auto& v = impl->agents;
    v.erase(std::remove(v.begin(), v.end(), a), v.end());
}

void NavWorld::AgentParamsChanged(NavMeshAgent* a) {
    AgentState& st = *a->state;
    if (st.crowdIndex < 0) return;
    const int filter = impl->FilterFor(a->areaMask());
    const bool filterChanged = filter != st.filter;
    st.filter = filter;
    const dtCrowdAgentParams p = impl->ParamsOf(a);
    impl->crowd->updateAgentParameters(st.crowdIndex, &p);
    // Speed and the like change every frame for some callers: only a new filter or a stop switch
    // asks for a new plan.
    if (filterChanged || a->isStopped() != st.stoppedApplied) {
        st.stoppedApplied = a->isStopped();
        impl->Request(a);
    }
}

bool NavWorld::AgentSetDestination(NavMeshAgent* a, const Vector3& target) {
    AgentState& st = *a->state;
    if (st.crowdIndex < 0) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl->Snap(target, NavMesh::kSnapDistance, NavMesh::kVerticalReach,
                    impl->crowd->getFilter(st.filter), ref, nearest))
        return false;
    // The snapped point is stored, not the one asked for. During a link Request returns without
    // effect, and CompleteLink picks up this destination when the link is done.
    st.destination = FromDt(nearest);
    st.hasDestination = true;
    st.arrived = false;
    impl->Request(a);
    return true;
}

void NavWorld::AgentResetPath(NavMeshAgent* a) {
    AgentState& st = *a->state;
    st.hasDestination = false;
    st.arrived = false;
    impl->Request(a);
}

bool NavWorld::AgentWarp(NavMeshAgent* a, const Vector3& position) {
    AgentState& st = *a->state;
    if (st.crowdIndex < 0) return false;
    const bool wasOnLink = impl->OnLinkPhase(st) || st.linkPhase == AgentLinkPhase::AnimFinishing;
    const bool had = st.hasDestination;
    st.linkPhase = AgentLinkPhase::None;
    st.link = OffMeshLinkData{};
    if (!impl->Relocate(a, position)) {
        if (wasOnLink) st.linkPhase = AgentLinkPhase::OnLink;
        st.hasDestination = had;
        return false;
    }
    // Cleared after the move, because Relocate may place the agent in a fresh slot and Place
    // requests any destination it still finds. The Request below then leaves the agent standing.
    st.hasDestination = false;
    st.arrived = false;
    impl->Request(a);
    if (a->updatePosition && st.crowdIndex >= 0)
        a->transform()->SetPosition(FromDt(impl->crowd->getAgent(st.crowdIndex)->npos) +
                                    Vector3(0, a->baseOffset(), 0));
    return true;
}

void NavWorld::AgentCompleteLink(NavMeshAgent* a) {
    impl->CompleteLink(a);
}

Vector3 NavWorld::AgentVelocity(const NavMeshAgent* a) const {
    return a->state->crowdIndex >= 0 ? a->state->velocity : Vector3::zero();
}

void NavWorld::AgentSetVelocity(NavMeshAgent* a, const Vector3& v) {
    AgentState& st = *a->state;
    if (st.crowdIndex < 0 || impl->OnLinkPhase(st) || st.linkPhase == AgentLinkPhase::AnimFinishing) return;
    dtCrowdAgent* ag = impl->crowd->getEditableAgent(st.crowdIndex);
    // Sets the velocity the crowd starts its next step from. Steering then pulls the agent back
    // toward its path within its acceleration, so the push fades by itself.
    ToDt(v, ag->vel);
    ToDt(v, ag->nvel);
    st.velocity = v;
}

Vector3 NavWorld::AgentDesiredVelocity(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0 || impl->OnLinkPhase(st)) return Vector3::zero();
    return FromDt(impl->crowd->getAgent(st.crowdIndex)->dvel);
}

Vector3 NavWorld::AgentPosition(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0) return a->transform()->position() - Vector3(0, a->baseOffset(), 0);
    // On a link the crowd's own position may already be on its way across, so the entry point is
    // reported until the link is completed.
    if (st.linkPhase == AgentLinkPhase::OnLink || st.linkPhase == AgentLinkPhase::CrowdAnim)
        return st.link.startPos;
    return FromDt(impl->crowd->getAgent(st.crowdIndex)->npos);
}

bool NavWorld::AgentOnMesh(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    return st.crowdIndex >= 0 && impl->crowd->getAgent(st.crowdIndex)->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavWorld::AgentPathPending(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0 || !st.hasDestination || impl->OnLinkPhase(st)) return false;
    // In these three states the crowd has taken the request but has no finished path yet.
    const unsigned char t = impl->crowd->getAgent(st.crowdIndex)->targetState;
    return t == DT_CROWDAGENT_TARGET_REQUESTING || t == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           t == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavWorld::AgentHasPath(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0 || !st.hasDestination) return false;
    if (impl->OnLinkPhase(st)) return true;
    return impl->crowd->getAgent(st.crowdIndex)->targetState != DT_CROWDAGENT_TARGET_FAILED;
}

NavMeshPathStatus NavWorld::AgentPathStatus(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    // Without a destination there is nothing left to reach, so the status is complete. An agent on
    // a link also reports complete, as its target was set aside for the crossing.
    if (st.crowdIndex < 0 || !st.hasDestination) return NavMeshPathStatus::PathComplete;
    if (impl->OnLinkPhase(st)) return NavMeshPathStatus::PathComplete;
    const dtCrowdAgent* ag = impl->crowd->getAgent(st.crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        if (ag->partial || ag->corridor.getLastPoly() != ag->targetRef) return NavMeshPathStatus::PathPartial;
    }
    return NavMeshPathStatus::PathComplete;
}

float NavWorld::AgentRemainingDistance(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0 || !st.hasDestination) return 0;
    // Infinity rather than 0 while the path is unknown, so a caller testing for "distance below
    // some limit" does not take a new request for an arrival.
    if (AgentPathPending(a)) return Mathf::Infinity;
    const int n = impl->AgentStraight(a);
    if (n == 0) return Mathf::Infinity;
    float total = 0;
    for (int i = 1; i < n; ++i) total += dtVdist(&impl->straight[(i - 1) * 3], &impl->straight[i * 3]);
    return total;
}

void NavWorld::AgentCorners(const NavMeshAgent* a, std::vector<Vector3>& out) const {
    out.clear();
    const int n = impl->AgentStraight(a);
    for (int i = 0; i < n; ++i) out.push_back(FromDt(&impl->straight[i * 3]));
}

Object* NavWorld::AgentOwner(const NavMeshAgent* a) const {
    const AgentState& st = *a->state;
    if (st.crowdIndex < 0) return nullptr;
    // On a link the owner is the link component. Elsewhere it is the surface whose id is the layer
    // of the tile under the agent.
    if (impl->OnLinkPhase(st)) return st.link.owner.get();
    const dtCrowdAgent* ag = impl->crowd->getAgent(st.crowdIndex);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(impl->mesh->getTileAndPolyByRef(ag->corridor.getFirstPoly(), &tile, &poly)))
        return nullptr;
    return impl->SurfaceById(tile->header->layer);
}

// ---- the mesh ----

void NavWorld::Update() {
    impl->Update();
}

void NavWorld::CrowdUpdate(float dt) {
    impl->CrowdUpdate(dt);
}

void NavWorld::Reset() {
    // Components are gone by now; whatever is left is forgotten with the mesh and crowd.
    for (NavMeshSurface* s : impl->surfaces) {
        // Clearing registered lets a component that is still alive sign up again with the new
        // Impl, where the ids start again from 1.
        s->state->registered = false;
        s->state->inMesh = false;
    }
    for (NavMeshLink* l : impl->links) l->state->registered = false;
    for (NavMeshAgent* a : impl->agents) {
        a->state->crowdIndex = -1;
        a->state->wanted = false;
    }
    // Impl has no destructor that frees the Detour objects, so they must be released here before
    // it is replaced.
    impl->Destroy();
    impl = std::make_unique<Impl>();
    NavMeshDebugDraw::SetEnabled(false);
}

int NavWorld::TileCount() const {
    const dtNavMesh* m = impl->mesh;
    int n = 0;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        // Detour returns a tile object for unused places too, and those have no header.
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header) ++n;
    }
    return n;
}

bool NavWorld::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int areaMask) {
    Update();
    hit = NavMeshHit{};
    // Written this way round so that NaN is refused along with zero and negative distances.
    if (!(maxDistance > 0)) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (!impl->Snap(p, maxDistance, maxDistance, impl->QueryFilter(areaMask), ref, nearest)) return false;
    const Vector3 found = FromDt(nearest);
    const float d = Vector3::Distance(found, p);
    // Snap searches a box, so a point near its corner can be too far: with maxDistance 1, one
    // found 0.8 away in both x and z is about 1.13 away and is refused.
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    impl->mesh->getTileAndPolyByRef(ref, &tile, &poly);
    hit.position = found;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = poly ? (1 << poly->getArea()) : 0;
    hit.hit = true;
    return true;
}

bool NavWorld::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    Update();
    path.ClearCorners();
    const dtQueryFilter* f = impl->QueryFilter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    float startPt[3], endPt[3];
    if (!impl->Snap(from, NavMesh::kSnapDistance, NavMesh::kVerticalReach, f, startRef, startPt))
        return false;
    if (!impl->Snap(to, NavMesh::kSnapDistance, NavMesh::kVerticalReach, f, endRef, endPt)) return false;
    int npolys = 0;
    const dtStatus status =
        impl->query->findPath(startRef, endRef, startPt, endPt, f, impl->pathPolys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // When the goal cannot be reached, Detour returns the way to the nearest polygon it found, so
    // a last polygon other than the goal's marks a partial path.
    const bool partial = impl->pathPolys[npolys - 1] != endRef;
    if (partial) {
        float closest[3];
        // The end is pulled onto the last polygon reached, so the corners stop on the mesh there
        // instead of aiming at a goal outside the corridor.
        if (dtStatusSucceed(
                impl->query->closestPointOnPoly(impl->pathPolys[npolys - 1], endPt, closest, nullptr)))
            dtVcopy(endPt, closest);
    }
    int n = 0;
    impl->query->findStraightPath(startPt, endPt, impl->pathPolys, npolys, impl->straight,
                                  impl->straightFlags, impl->straightRefs, &n, NavMeshPath::kMaxCorners, 0);
    auto& corners = path.MutableCorners();
    for (int i = 0; i < n; ++i) corners.push_back(FromDt(&impl->straight[i * 3]));
    if (corners.empty()) return false;
    path.SetStatus(partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete);
    return true;
}

// Walks a straight line over the mesh and returns true when an edge stops it, so false means
// either a free way or a start that is off the mesh. The distance is measured from the snapped
// start, not from the point passed in.
bool NavWorld::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    Update();
    hit = NavMeshHit{};
    const dtQueryFilter* f = impl->QueryFilter(areaMask);
    dtPolyRef startRef = 0;
    float startPt[3], endPt[3];
    if (!impl->Snap(from, NavMesh::kSnapDistance, NavMesh::kVerticalReach, f, startRef, startPt))
        return false;
    ToDt(to, endPt);
    float t = 0, normal[3] = {0, 0, 0};
    int npolys = 0;
    if (dtStatusFailed(impl->query->raycast(startRef, startPt, endPt, f, &t, normal, impl->pathPolys, &npolys,
                                            kMaxPathPolys)))
        return false;
    // Detour gives t as a fraction of the way and a huge value when nothing was hit. For a ray
    // from x = 0 to x = 8, t = 0.25 puts the hit at x = 2.
    const bool blocked = t <= 1.0f;
    float at[3];
    if (blocked) {
        dtVlerp(at, startPt, endPt, t);
    } else {
        dtVcopy(at, endPt);
    }
    if (npolys > 0) {
        float h = at[1];
        // The ray runs on the ground plane, so the interpolated height can be off on slopes. The
        // height of the last polygon visited replaces it where there is one.
        if (dtStatusSucceed(impl->query->getPolyHeight(impl->pathPolys[npolys - 1], at, &h))) at[1] = h;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        impl->mesh->getTileAndPolyByRef(impl->pathPolys[npolys - 1], &tile, &poly);
        if (poly) hit.mask = 1 << poly->getArea();
    }
    hit.position = FromDt(at);
    hit.normal = FromDt(normal);
    hit.distance = Vector3::Distance(FromDt(startPt), hit.position);
    hit.hit = blocked;
    return blocked;
}

bool NavWorld::FindClosestEdge(const Vector3& p, NavMeshHit& hit, int areaMask) {
    Update();
    hit = NavMeshHit{};
    const dtQueryFilter* f = impl->QueryFilter(areaMask);
    dtPolyRef ref = 0;
    float pt[3];
    if (!impl->Snap(p, NavMesh::kSnapDistance, NavMesh::kVerticalReach, f, ref, pt)) return false;
    float dist = 0, pos[3], normal[3];
    if (dtStatusFailed(impl->query->findDistanceToWall(ref, pt, kEdgeSearchRadius, f, &dist, pos, normal)))
        return false;
    hit.position = FromDt(pos);
    hit.normal = FromDt(normal);
    hit.distance = dist;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    impl->mesh->getTileAndPolyByRef(ref, &tile, &poly);
    hit.mask = poly ? 1 << poly->getArea() : 0;
    // With no wall in range Detour returns the search radius itself as the distance, so a distance
    // equal to it means that no edge was found.
    hit.hit = dist < kEdgeSearchRadius;
    return hit.hit;
}

void NavWorld::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= NavMesh::kAreaCount) {
        Debug::LogError("[NavMesh] SetAreaCost: area " + std::to_string(area) + " is out of range 0.." +
                        std::to_string(NavMesh::kAreaCount - 1));
        return;
    }
    // Limited to 1 and above for the same reason as a link's own cost. Links without a private
    // area share this entry, so their cost changes too.
    impl->areaCost[area] = std::max(1.0f, cost);
    impl->ApplyCosts();
}

float NavWorld::GetAreaCost(int area) const {
    if (area < 0 || area >= NavMesh::kAreaCount) return 1;
    return impl->areaCost[area];
}

void NavWorld::CollectDebugLines(std::vector<DebugLine>& out) {
    out.clear();
    static const Color palette[4] = {Color(0.0f, 0.75f, 1.0f, 1.0f), Color(0.5f, 0.5f, 0.5f, 1.0f),
                                     Color(1.0f, 0.6f, 0.0f, 1.0f), Color(0.7f, 0.3f, 1.0f, 1.0f)};
    const Vector3 lift(0, 0.05f, 0);
    const dtNavMesh* m = impl->mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* tile = m->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            Color c = palette[poly.getArea() % 4];
            for (int k = 0; k < poly.vertCount; ++k) {
                // Detour stores 0 for an outer edge, a value with DT_EXT_LINK set for one on the
                // tile's border, and otherwise the neighbour's index plus 1.
                const bool boundary = poly.neis[k] == 0;
                // Draws an inner edge once, from the polygon with the lower index. Between
                // polygons 3 and 5, polygon 3 stores 6 and 5 < 3 fails, so it draws; polygon 5
                // stores 4 and 3 < 5 holds, so it skips.
                if (!boundary && (poly.neis[k] & DT_EXT_LINK) == 0 && poly.neis[k] - 1 < p) continue;
                const float* a = &tile->verts[poly.verts[k] * 3];
                const float* b = &tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                Color edge = c;
                if (!boundary) edge.a = 0.35f;
                out.push_back({FromDt(a) + lift, FromDt(b) + lift, edge});
            }
        }
        for (int k = 0; k < tile->header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = tile->offMeshCons[k];
            const dtPoly& poly = tile->polys[con.poly];
            // Flags of 0 are how a link is switched off, so red marks links that no filter lets
            // through.
            const Color c = poly.flags ? Color::green() : Color::red();
            const Vector3 a = FromDt(&con.pos[0]), b = FromDt(&con.pos[3]);
            const float h = 0.25f * Vector3::Distance(a, b) + 0.5f;
            Vector3 prev = a;
            for (int s = 1; s <= 8; ++s) {
                const float t = s / 8.0f;
                // The lift 4 * h * t * (1 - t) is 0 at both ends and h in the middle. A link 4 m
                // long gets h = 0.25 * 4 + 0.5 = 1.5 m.
                const Vector3 q = Vector3::Lerp(a, b, t) + Vector3(0, 4 * h * t * (1 - t), 0);
                out.push_back({prev, q, c});
                prev = q;
            }
        }
    }
    for (NavMeshAgent* a : impl->agents) {
        const Vector3 c = AgentPosition(a) + lift;
        const float r = a->radius();
        const Color col = a->isOnOffMeshLink() ? Color::yellow() : Color::white();
        for (int s = 0; s < 12; ++s) {
            const float t0 = 2 * Mathf::PI * s / 12, t1 = 2 * Mathf::PI * (s + 1) / 12;
            out.push_back({c + Vector3(std::cos(t0) * r, 0, std::sin(t0) * r),
                           c + Vector3(std::cos(t1) * r, 0, std::sin(t1) * r), col});
        }
        // Overwrites the shared corner buffer for each agent, so the lines are copied out before
        // the loop goes on.
        const int n = impl->AgentStraight(a);
        for (int i = 1; i < n; ++i)
            out.push_back({FromDt(&impl->straight[(i - 1) * 3]) + lift, FromDt(&impl->straight[i * 3]) + lift,
                           Color(1, 1, 1, 0.6f)});
    }
}

}  // namespace engine::detail

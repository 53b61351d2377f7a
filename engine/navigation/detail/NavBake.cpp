// The Recast side of a surface bake: gathers the surface's colliders as world-space triangles and
// voxelises them tile by tile on the navigation world's one grid (NavMesh::kTileSize), keeping each
// tile's polygon and detail meshes for Detour.
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/detail/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/detail/ShapeMath.h"

namespace engine::detail {

namespace {

// Recast reserves area 0 for "nothing": our areas are stored one up during the bake.
constexpr unsigned char ToRecastArea(int area) {
    // Bake takes the one off again when it fills a tile's areas: area 0 is stored as 1 and comes
    // out as 0.
    return static_cast<unsigned char>(area + 1);
}

// Geometry of the whole surface in world space, with one area per triangle. The bounds start
// inverted so that the first vertex sets both ends; they stay infinite while there are no
// vertices, so test for triangles before using them.
struct TriangleSoup {
    std::vector<float> verts;  // 3 per vertex
    std::vector<int> tris;     // 3 per triangle
    std::vector<unsigned char> areas;
    float bmin[3] = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    float bmax[3] = {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};

    int AddVertex(const Vector3& v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        const float p[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], p[i]);
            bmax[i] = std::max(bmax[i], p[i]);
        }
        // Index of the vertex just added: after the first three floats this is 3 / 3 - 1 = 0.
        return static_cast<int>(verts.size() / 3) - 1;
    }
    Vector3 Vertex(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }
    // Recast's walkable test reads (b - a) x (c - a) as the face normal; closed shapes add their
    // triangles facing away from `inside`, meshes with the normal turned up (a thin mesh can be stood
    // on from above whichever way it was authored).
    void AddOriented(int a, int b, int c, unsigned char area, const Vector3* inside) {
        const Vector3 va = Vertex(a), vb = Vertex(b), vc = Vertex(c);
        const Vector3 n = Vector3::Cross(vb - va, vc - va);
        // A closed shape compares the normal with the direction from `inside` to the triangle's
        // centroid. For a mesh, (0,0,0), (1,0,0), (0,0,1) has the normal (0,-1,0), so b and c are
        // swapped and it becomes (0,1,0). A triangle with a zero normal is left as it is.
        const bool flip = inside ? Vector3::Dot(n, (va + vb + vc) / 3.0f - *inside) < 0 : n.y < 0;
        if (flip) std::swap(b, c);
        AddTriangle(a, b, c, area);
    }
    void AddTriangle(int a, int b, int c, unsigned char area) {
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
        areas.push_back(area);
    }
    int triangleCount() const { return static_cast<int>(areas.size()); }
};

// Adds the eight corners once and two triangles per face. The order of corners within a face need
// not fix its facing, because AddOriented turns each triangle away from the box centre.
void AddBox(TriangleSoup& soup, const ShapeGeometry& g, unsigned char area) {
    int idx[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the positive side of x, y and z: corner 6 (binary 110) is
        // -x, +y, +z. The first face below, 2 6 7 3, has bit 1 set throughout, so it is the +y
        // side.
        const Vector3 local((i & 1) ? g.halfExtents.x : -g.halfExtents.x,
                            (i & 2) ? g.halfExtents.y : -g.halfExtents.y,
                            (i & 4) ? g.halfExtents.z : -g.halfExtents.z);
        idx[i] = soup.AddVertex(g.frame.ToWorld(local));
    }
    // Faces as quads of corner bits.
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                    {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        soup.AddOriented(idx[f[0]], idx[f[1]], idx[f[2]], area, &g.frame.position);
        soup.AddOriented(idx[f[0]], idx[f[2]], idx[f[3]], area, &g.frame.position);
    }
}

// A capsule (halfSegment 0: a sphere) as a coarse latitude-longitude mesh.
void AddRound(TriangleSoup& soup, const ShapeGeometry& g, unsigned char area) {
    // Nine rings (kStacks + 1) of 12 vertices, 108 in total, built around y and then turned to the
    // shape's own axis.
    constexpr int kSlices = 12, kStacks = 8;
    Vector3 axis = Vector3::up();
    if (g.axis == 0) axis = Vector3::right();
    if (g.axis == 2) axis = Vector3::forward();
    // Axis 0 is x and 2 is z; another value leaves the shape upright along y.
    const Quaternion toAxis = Quaternion::FromToRotation(Vector3::up(), axis);
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (int st = 0; st <= kStacks; ++st) {
        const float phi = Mathf::PI * st / kStacks;  // 0 at the top
        // Rings 0 to 4 move up by halfSegment and the others down, so the band between rings 4 and
        // 5 spans the straight part. With radius 1 and halfSegment 2, ring 0 lies at y = 3, ring 4
        // at 2 and ring 8 at -3.
        const float y = std::cos(phi) * g.radius + (st <= kStacks / 2 ? g.halfSegment : -g.halfSegment);
        const float r = std::sin(phi) * g.radius;
        for (int sl = 0; sl < kSlices; ++sl) {
            const float theta = 2 * Mathf::PI * sl / kSlices;
            const Vector3 local = toAxis * Vector3(r * std::cos(theta), y, r * std::sin(theta));
            soup.AddVertex(g.frame.ToWorld(local));
        }
    }
    for (int st = 0; st < kStacks; ++st) {
        for (int sl = 0; sl < kSlices; ++sl) {
            // The modulo joins slice 11 back to slice 0, which closes the ring without a second
            // column of vertices.
            const int a = base + st * kSlices + sl, b = base + st * kSlices + (sl + 1) % kSlices;
            const int c = a + kSlices, d = b + kSlices;
            // In the top ring the 12 vertices coincide, so a, b, d has no area there. Bake's
            // length test keeps such a triangle from counting as walkable.
            soup.AddOriented(a, b, d, area, &g.frame.position);
            soup.AddOriented(a, d, c, area, &g.frame.position);
        }
    }
}

// Adds the mesh's vertices behind those already in the soup and shifts its indices by `base`.
// `scratch` is the caller's buffer, reused from one collider to the next to save allocations.
void AddMesh(TriangleSoup& soup, const MeshCollider& mesh, const ShapeGeometry& g, unsigned char area,
             std::vector<Vector3>& scratch) {
    MeshVertices(mesh, g.scale, scratch);
    const auto& tris = mesh.triangles();
    const int n = static_cast<int>(scratch.size());
    // A mesh without vertices, or whose index count is not a multiple of three, adds nothing; the
    // bake goes on with the other colliders.
    if (n == 0 || tris.size() % 3 != 0) return;
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const Vector3& v : scratch) soup.AddVertex(g.frame.ToWorld(v));
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const int a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // A bad index skips just its triangle. With `base` added, it could otherwise reach another
        // collider's vertices or run outside the array.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // No inside point is given, so the normal is turned up instead of outward.
        soup.AddOriented(base + a, base + b, base + c, area, nullptr);
    }
}

bool InLayerMask(const GameObject* go, int mask) {
    // Layer 3 tests the bit with value 8; a mask of ~0 lets each layer through.
    return (mask & (1 << go->layer())) != 0;
}

// Owns Recast's working data for one tile. The tile loop leaves through many `break` and
// `continue` lines, and the destructor frees whatever exists by then; Recast's free functions
// accept null for stages not reached.
struct RecastTile {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastTile() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// World-space bounds of one obstacle, in the float arrays that rcMarkBoxArea takes.
struct BoxArea {
    float bmin[3], bmax[3];
};

}  // namespace

// Names an object for error lines by its root and, when it is not the root itself, its own name:
// 'Land' for a root, 'Land', object 'Floor' for a child. Null, or an object that is neither a
// component nor a game object, gives (none).
std::string DescribeObject(const Object* o) {
    const Component* c = dynamic_cast<const Component*>(o);
    const GameObject* go = c ? c->gameObject() : dynamic_cast<const GameObject*>(o);
    if (!go) return "(none)";
    const Transform* root = go->transform()->root();
    if (root == go->transform()) return "'" + go->name() + "'";
    return "'" + root->gameObject()->name() + "', object '" + go->name() + "'";
}

// Collects triangles and obstacle boxes, turns the settings into voxel units, then runs the Recast
// stages tile by tile. The result is handed back rather than stored on the surface, so a failed
// bake leaves the surface's kept tiles alone. One failing tile fails the whole bake.
Result<BakeOutput> NavWorld::Bake(NavMeshSurface& surface) {
    const auto started = std::chrono::steady_clock::now();
    const NavMeshBuildSettings& s = surface.buildSettings;
    const int defaultArea = std::clamp(surface.defaultArea, 0, NavMesh::kAreaCount - 1);

    std::vector<Collider*> colliders;
    if (surface.collectObjects == CollectObjects::All) {
        colliders = Object::FindObjectsOfType<Collider>();
    } else {
        colliders = surface.GetComponentsInChildren<Collider>();
    }

    TriangleSoup soup;
    std::vector<Vector3> scratch;
    int used = 0;
    for (Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
        if (!InLayerMask(c->gameObject(), surface.layerMask)) continue;
        int area = defaultArea;
        // The modifier found here decides alone. If it is not active and enabled the collider
        // keeps the default area, and no other modifier further up is looked for.
        if (const NavMeshModifier* mod = c->GetComponentInParent<NavMeshModifier>()) {
            if (mod->isActiveAndEnabled()) {
                // Tested before overrideArea, so a modifier with both set leaves the collider out.
                if (mod->ignoreFromBuild) continue;
                if (mod->overrideArea) area = std::clamp(mod->area, 0, NavMesh::kAreaCount - 1);
            }
        }
        // A Not Walkable collider still goes into the soup and so still blocks the space it fills;
        // it just yields no polygons. ignoreFromBuild, in contrast, lets the mesh run through the
        // collider as if it were absent.
        const unsigned char rcArea = area == NavMesh::NotWalkableArea ? RC_NULL_AREA : ToRecastArea(area);
        const ShapeGeometry g = GeometryOf(*c);
        switch (g.kind) {
            case ShapeKind::Box:
                AddBox(soup, g, rcArea);
                break;
            case ShapeKind::Sphere:
            case ShapeKind::Capsule:
                AddRound(soup, g, rcArea);
                break;
            case ShapeKind::ConvexMesh:
            case ShapeKind::TriangleMesh:
                if (auto* mesh = dynamic_cast<const MeshCollider*>(c))
                    AddMesh(soup, *mesh, g, rcArea, scratch);
                break;
            case ShapeKind::None:
                break;
        }
        // Counts colliders that passed the filters, even if their shape added no triangles. The
        // number only serves the error texts.
        ++used;
    }

    const std::string who = "[NavMesh] Land " + DescribeObject(&surface);
    // Must come before the tile range below: without vertices the bounds are infinite and could
    // not be converted to int.
    if (soup.triangleCount() == 0) {
        return Error{who + ": no walkable surface (" + std::to_string(used) +
                     " colliders baked); the land plays without navigation"};
    }

    // Obstacles under the same objects cut their boxes out.
    std::vector<BoxArea> cuts;
    {
        std::vector<NavMeshObstacle*> obstacles = surface.collectObjects == CollectObjects::All
                                                      ? Object::FindObjectsOfType<NavMeshObstacle>()
                                                      : surface.GetComponentsInChildren<NavMeshObstacle>();
        for (NavMeshObstacle* o : obstacles) {
            if (!o->isActiveAndEnabled()) continue;
            Vector3 mn, mx;
            o->GetWorldBounds(mn, mx);
            // These are axis-aligned bounds, so a turned obstacle cuts more than its own box.
            cuts.push_back({{mn.x, mn.y, mn.z}, {mx.x, mx.y, mx.z}});
        }
    }

    // The voxel grid: a whole number of cells per tile, so every surface shares the tile grid.
    const float requested = std::clamp(s.voxelSize, 0.05f, std::max(0.05f, s.agentRadius));
    // Rounding to whole cells moves the cell size slightly off the requested one: if a tile were
    // 16 m, a request of 0.3 would give 53 cells of about 0.302 m. At least 8 cells are kept,
    // however large the request.
    const int tileCells = std::max(8, static_cast<int>(std::lround(NavMesh::kTileSize / requested)));
    const float cs = NavMesh::kTileSize / static_cast<float>(tileCells);
    const float ch = std::max(0.01f, s.voxelHeight);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
    // Metres become cells, rounded to the cautious side: height and radius up, climb down. With ch
    // = 0.3 and cs = 0.3, a height of 2 gives 7 cells, a climb of 0.4 gives 1 and a radius of 0.5
    // gives 2. Recast needs a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(std::max(0.01f, s.agentHeight) / ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(std::max(0.0f, s.agentClimb) / ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(std::max(0.0f, s.agentRadius) / cs)));
    // 12 m expressed in cells, 48 at cs = 0.25; longer border edges are split.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = std::max(0.1f, s.maxEdgeError) * cs;
    // Square metres to cells: 2 at cs = 0.25 gives 2 / 0.0625 = 32. Isolated regions smaller than
    // this are dropped.
    cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cs * cs));
    cfg.mergeRegionArea = 400;  // [cells] small regions merge into neighbours (Recast's usual 20 x 20)
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = tileCells;
    // The border lets erosion and region building see the geometry just past the tile, so that
    // neighbouring tiles meet at their shared edge. A radius of 2 cells gives a border of 5, and a
    // 64-cell tile is then voxelised as 74 x 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Below 0.9 becomes 0, which tells Recast to take no height samples inside polygons. Otherwise
    // the distance is in cells: 6 at cs = 0.25 samples about every 1.5 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = ch * std::max(0.0f, s.detailSampleMaxError);

    const float tw = NavMesh::kTileSize;
    // floor, not a plain cast, keeps negative positions in the right tile: with 16 m tiles x =
    // -0.5 belongs to tile -1, where truncation would give 0.
    const int tx0 = static_cast<int>(std::floor(soup.bmin[0] / tw)),
              tx1 = static_cast<int>(std::floor(soup.bmax[0] / tw));
    // Tile y runs along world z.
    const int ty0 = static_cast<int>(std::floor(soup.bmin[2] / tw)),
              ty1 = static_cast<int>(std::floor(soup.bmax[2] / tw));
    // 64 x 64 tiles still pass, 65 x 64 do not. The product is taken in 64 bits so that a huge
    // span cannot wrap round to a small count.
    if (static_cast<long long>(tx1 - tx0 + 1) * (ty1 - ty0 + 1) > 4096) {
        return Error{who + ": the geometry spans too many tiles (" + std::to_string(tx1 - tx0 + 1) + " x " +
                     std::to_string(ty1 - ty0 + 1) + "); the land plays without navigation"};
    }

    // false turns off Recast's log and timers; `failure` carries the reason for a failed stage
    // instead.
    rcContext ctx(false);
    BakeOutput out;
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    std::string failure;

    // A `break` in the body leaves only the inner loop; the test of `failure` in both loop heads
    // is what ends the bake.
    for (int ty = ty0; ty <= ty1 && failure.empty(); ++ty) {
        for (int tx = tx0; tx <= tx1 && failure.empty(); ++tx) {
            // Tiles of one bake share the soup's full height range, so their height steps start
            // from the same level and line up across tile edges.
            float bmin[3] = {tx * tw, soup.bmin[1], ty * tw};
            float bmax[3] = {(tx + 1) * tw, soup.bmax[1], (ty + 1) * tw};
            const float pad = cfg.borderSize * cs;
            // Padded on x and z only. Recast takes the border off again when it builds contours,
            // so the polygon mesh copied below has the bounds of the tile proper.
            float pmin[3] = {bmin[0] - pad, bmin[1], bmin[2] - pad};
            float pmax[3] = {bmax[0] + pad, bmax[1], bmax[2] + pad};

            // Only the triangles that touch the padded tile.
            tileTris.clear();
            tileAreas.clear();
            for (int t = 0; t < soup.triangleCount(); ++t) {
                const int* tri = &soup.tris[t * 3];
                float mn[2] = {Mathf::Infinity, Mathf::Infinity},
                      mx[2] = {-Mathf::Infinity, -Mathf::Infinity};
                for (int k = 0; k < 3; ++k) {
                    const float* v = &soup.verts[tri[k] * 3];
                    mn[0] = std::min(mn[0], v[0]);
                    mx[0] = std::max(mx[0], v[0]);
                    mn[1] = std::min(mn[1], v[2]);
                    mx[1] = std::max(mx[1], v[2]);
                }
                // Compares bounding rectangles on the ground plane, where index 1 of mn and mx is
                // world z. A triangle that passes without really touching the tile does no harm,
                // since the rasteriser clips it.
                if (mx[0] < pmin[0] || mn[0] > pmax[0] || mx[1] < pmin[2] || mn[1] > pmax[2]) continue;
                tileTris.insert(tileTris.end(), tri, tri + 3);
                // Walkable only when facing up within the slope; otherwise it still blocks.
                const float* a = &soup.verts[tri[0] * 3];
                const float* b = &soup.verts[tri[1] * 3];
                const float* c = &soup.verts[tri[2] * 3];
                const float e0[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float e1[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                const float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                                    e0[0] * e1[1] - e0[1] * e1[0]};
                const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                const float cosSlope = std::cos(cfg.walkableSlopeAngle * Mathf::Deg2Rad);
                // For a limit of 45 degrees cosSlope is 0.707: a 30 degree ramp (0.866) passes, a
                // 60 degree one (0.5) does not. The clamp to 89 degrees keeps the limit above
                // zero, so walls and downward faces fail. Triangles already in RC_NULL_AREA stay
                // there, and the length test avoids a division by zero.
                tileAreas.push_back(len > 0 && n[1] / len > cosSlope ? soup.areas[t] : RC_NULL_AREA);
            }
            if (tileTris.empty()) continue;

            RecastTile rt;
            rt.solid = rcAllocHeightfield();
            if (!rt.solid ||
                !rcCreateHeightfield(&ctx, *rt.solid, cfg.width, cfg.height, pmin, pmax, cs, ch)) {
                failure = "out of memory for the heightfield";
                break;
            }
            const int nt = static_cast<int>(tileAreas.size());
            // The last argument is the merge threshold: where overlapping spans have tops within
            // walkableClimb of each other, the higher area number wins. A Not Walkable triangle,
            // stored as 0, therefore loses to walkable ground at about the same height.
            if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, tileTris.data(), tileAreas.data(), nt,
                                      *rt.solid, cfg.walkableClimb)) {
                failure = "rasterisation failed";
                break;
            }
            // The order matters. This filter makes low steps and kerbs walkable again, so the
            // ledge filter must follow or its result could be undone. The last one removes spots
            // without headroom for the agent.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *rt.solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rt.solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *rt.solid);

            rt.chf = rcAllocCompactHeightfield();
            // From here on the data describes the open space above the ground, which the later
            // stages work on.
            if (!rt.chf ||
                !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *rt.solid, *rt.chf)) {
                failure = "compact heightfield failed";
                break;
            }
            rcFreeHeightField(rt.solid);
            // The compact copy replaces the heightfield, so its memory is released early; null
            // keeps the destructor from freeing it twice.
            rt.solid = nullptr;
            // Pulls the walkable area back from walls and drops by the agent's radius, so a path
            // followed by the agent's centre leaves room for its body.
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *rt.chf)) {
                failure = "erosion failed";
                break;
            }
            // After erosion, so the hole has the box's own size with no agent radius added; before
            // the regions, so that none grows across it.
            for (const BoxArea& cut : cuts) rcMarkBoxArea(&ctx, cut.bmin, cut.bmax, RC_NULL_AREA, *rt.chf);
            // The regions grow along the distance field, so it has to be built first.
            if (!rcBuildDistanceField(&ctx, *rt.chf) ||
                !rcBuildRegions(&ctx, *rt.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
                failure = "region build failed";
                break;
            }
            rt.cset = rcAllocContourSet();
            if (!rt.cset ||
                !rcBuildContours(&ctx, *rt.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rt.cset)) {
                failure = "contour build failed";
                break;
            }
            // Nothing walkable was left in this tile, for example only walls or a strip narrower
            // than erosion takes away. That is no failure, and the other tiles go on.
            if (rt.cset->nconts == 0) continue;
            rt.pmesh = rcAllocPolyMesh();
            if (!rt.pmesh || !rcBuildPolyMesh(&ctx, *rt.cset, cfg.maxVertsPerPoly, *rt.pmesh)) {
                failure = "polygon mesh failed";
                break;
            }
            rt.dmesh = rcAllocPolyMeshDetail();
            // Reads heights from the compact heightfield, which must therefore live until this
            // stage is done.
            if (!rt.dmesh || !rcBuildPolyMeshDetail(&ctx, *rt.pmesh, *rt.chf, cfg.detailSampleDist,
                                                    cfg.detailSampleMaxError, *rt.dmesh)) {
                failure = "detail mesh failed";
                break;
            }
            const rcPolyMesh& pm = *rt.pmesh;
            if (pm.npolys == 0) continue;
            // Polygon entries are 16-bit vertex indices in which 0xffff marks an unused slot, so
            // the vertex count must stay below it.
            if (pm.npolys > 1024 || pm.nverts >= 0xffff) {
                failure = "tile " + std::to_string(tx) + "," + std::to_string(ty) +
                          " has too many polygons (" + std::to_string(pm.npolys) +
                          ", at most 1024): raise voxelSize";
                break;
            }

            // Copies what is needed out of Recast's structures, which are freed when `rt` goes at
            // the end of this pass.
            auto tile = std::make_unique<TileSource>();
            tile->tx = tx;
            tile->ty = ty;
            std::memcpy(tile->bmin, pm.bmin, sizeof(tile->bmin));
            std::memcpy(tile->bmax, pm.bmax, sizeof(tile->bmax));
            tile->cs = cs;
            tile->ch = ch;
            // Given in metres straight from the settings, not in the rounded cell counts used for
            // the voxels.
            tile->walkableHeight = s.agentHeight;
            tile->walkableRadius = s.agentRadius;
            tile->walkableClimb = s.agentClimb;
            tile->nvp = pm.nvp;
            // Vertices are whole cells counted from bmin, which is why the tile keeps bmin, cs and
            // ch with them.
            tile->verts.assign(pm.verts, pm.verts + pm.nverts * 3);
            // A polygon takes nvp vertex indices followed by nvp neighbour entries: 12 values at
            // nvp = 6, so 10 polygons copy 120.
            tile->polys.assign(pm.polys, pm.polys + pm.npolys * pm.nvp * 2);
            tile->areas.resize(pm.npolys);
            tile->flags.resize(pm.npolys);
            for (int i = 0; i < pm.npolys; ++i) {
                // Undoes ToRecastArea; a polygon without an area falls back to the surface's
                // default.
                const int area = pm.areas[i] == RC_NULL_AREA ? defaultArea : pm.areas[i] - 1;
                tile->areas[i] = static_cast<unsigned char>(area);
                // One bit per area lets a query's area mask be tested against the flags: area 3
                // gives 8. The flags have 16 bits, so area numbers must stay below 16.
                tile->flags[i] = static_cast<unsigned short>(1u << area);
            }
            const rcPolyMeshDetail& dm = *rt.dmesh;
            // Four numbers per polygon: first vertex, vertex count, first triangle and triangle
            // count. A detail triangle also takes four values, three corners and its edge flags.
            tile->detailMeshes.assign(dm.meshes, dm.meshes + dm.nmeshes * 4);
            tile->detailVerts.assign(dm.verts, dm.verts + dm.nverts * 3);
            tile->detailTris.assign(dm.tris, dm.tris + dm.ntris * 4);
            out.tiles.push_back(std::move(tile));
        }
    }

    out.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // Tiles finished before the failure are dropped with `out`, so a half-baked land is not handed
    // on.
    if (!failure.empty())
        return Error{who + ": bake failed (" + failure + "); the land plays without navigation"};
    // There were triangles, but none left walkable ground, for instance when slopes are too steep
    // or ledges too narrow.
    if (out.tiles.empty()) {
        return Error{who + ": no walkable surface (" + std::to_string(used) +
                     " colliders baked); the land plays without navigation"};
    }
    return out;
}

}  // namespace engine::detail

/*
 * Gives a collider its triangle geometry, either handed over directly or fetched by path through
 * one callback shared by all mesh colliders. A path set in code loads at once, while one read by
 * Reflect waits for Awake. Each change ends in ShapeChanged(), and a failed load leaves both lists
 * empty.
 */
#include "engine/physics/MeshCollider.h"

#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

namespace engine {
namespace {

// Being a function-local static, the source is built on first use, so it can be installed even
// during another file's static initialisation.
MeshCollider::MeshSource& Source() {
    static MeshCollider::MeshSource source;
    return source;
}

}  // namespace

void MeshCollider::SetMeshSource(MeshSource source) {
    Source() = std::move(source);
}

void MeshCollider::SetConvex(bool value) {
    if (value == isConvex) return;
    isConvex = value;
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // If the old path stayed, a later Awake would load that asset over this geometry.
    meshPath = AssetPath();
    meshVertices = std::move(vertices);
    meshTriangles = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::SetSharedMesh(AssetPath path) {
    meshPath = std::move(path);
    LoadSharedMesh();
}

void MeshCollider::LoadSharedMesh() {
    meshVertices.clear();
    meshTriangles.clear();
    if (!meshPath.empty()) {
        const MeshSource& source = Source();
        if (!source) {
            Debug::LogError("[Physics] MeshCollider of '" + name() + "': no mesh source for \"" +
                            meshPath.path + "\"");
        } else if (!source(meshPath.path, meshVertices, meshTriangles)) {
            // The source writes straight into the members, so a failure part way could leave half
            // a mesh behind.
            meshVertices.clear();
            meshTriangles.clear();
            Debug::LogError("[Physics] MeshCollider of '" + name() + "': no mesh at \"" + meshPath.path +
                            "\"");
        }
    }
    ShapeChanged();
}

void MeshCollider::Awake() {
    if (!meshPath.empty()) LoadSharedMesh();
}

void MeshCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("convex", isConvex);
    r.Field("sharedMesh", meshPath.path);  // a plain path: built-in meshes have no file
    r.Field("vertices", meshVertices);
    r.Field("triangles", meshTriangles);
    if (r.IsReading()) ShapeChanged();
}

}  // namespace engine

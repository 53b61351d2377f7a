// A collider made of a triangle mesh: authored vertices and triangles, or a mesh asset by path.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/physics/Collider.h"

namespace engine {

// Non-convex meshes are for static and kinematic geometry (ground, walls); under a non-kinematic
// body a non-convex mesh does not push (a warning says so), as in the engines. `convex` uses the
// convex hull of the vertices instead, which any body can carry.
//
// Geometry comes from `vertices` / `triangles` (local space, 3 indices per triangle) or, when
// `sharedMesh` names a mesh asset, from the mesh source that the module owning mesh assets
// installs. Bad geometry (indices out of range, a count that is not a multiple of 3, no
// triangles) gives one error line and a collider without a shape.
class MeshCollider final : public Collider {
public:
    ENGINE_OBJECT_TYPE(MeshCollider, Collider)

    MeshCollider() = default;

    bool convex() const { return isConvex; }
    void SetConvex(bool value);

    const std::vector<Vector3>& vertices() const { return meshVertices; }
    const std::vector<int>& triangles() const { return meshTriangles; }
    // Replaces the geometry (and forgets sharedMesh).
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    const AssetPath& sharedMesh() const { return meshPath; }
    // Loads the geometry through the mesh source at once (an error line when there is none or it
    // fails: the collider keeps no shape).
    void SetSharedMesh(AssetPath path);

    // Gives a mesh asset's local vertices and triangles for a resource path; false when the path
    // names no mesh.
    using MeshSource = std::function<bool(std::string_view path, std::vector<Vector3>& vertices,
                                          std::vector<int>& triangles)>;
    static void SetMeshSource(MeshSource source);

    void Reflect(Reflector& r) override;
    void Awake() override;

private:
    void LoadSharedMesh();

    AssetPath meshPath;
    std::vector<Vector3> meshVertices;
    std::vector<int> meshTriangles;
    bool isConvex = false;
};

}  // namespace engine

// Triangle meshes: vertex positions, normals, texture coordinates and triangles with their
// bounds, as assets of the resources folder or built in code (the built-in primitives).
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"

namespace engine {

// The built-in shapes, with the engines' sizes (local space, centred on the origin):
// Sphere diameter 1; Capsule radius 0.5, height 2 along y; Cylinder radius 0.5, height 2 along y;
// Cube 1 x 1 x 1; Plane 10 x 10 in x-z facing up; Quad 1 x 1 in x-y facing -z.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// As a data asset: {"class": "Mesh", "fields": {"vertices": [[0,0,0], ...], "normals": [...],
// "uv": [[0,0], ...], "triangles": [0, 1, 2, ...]}}; missing normals are computed and the bounds
// always are. Front faces wind clockwise seen from the front (the left-handed engines'
// convention): (0,0,0), (0,1,0), (1,0,0) faces -z.
class Mesh : public ScriptableObject {
public:
    Mesh() = default;

    const std::vector<Vector3>& vertices() const { return positions; }
    void SetVertices(std::vector<Vector3> value);
    const std::vector<Vector3>& normals() const { return vertexNormals; }
    void SetNormals(std::vector<Vector3> value) { vertexNormals = std::move(value); }
    const std::vector<Vector2>& uv() const { return texCoords; }
    void SetUV(std::vector<Vector2> value) { texCoords = std::move(value); }
    // Three vertex indices per triangle.
    const std::vector<int>& triangles() const { return indices; }
    // Refused (error line, unchanged) when the count is not a multiple of 3 or an index is
    // outside the vertices.
    bool SetTriangles(std::vector<int> value);
    int vertexCount() const { return static_cast<int>(positions.size()); }

    // Local-space box around the vertices; recomputed by SetVertices.
    const Bounds& bounds() const { return box; }
    void RecalculateBounds();
    // Smooth normals: the area-weighted average of the faces around each vertex.
    void RecalculateNormals();
    void Clear();

    // The shared built-in mesh of a primitive (made once; treat it as read-only).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // A new mesh of the primitive's shape, for code that changes it.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // "Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"; false for other names.
    static bool PrimitiveFromName(std::string_view name, PrimitiveType& type);
    static const char* PrimitiveName(PrimitiveType type);

    void Reflect(Reflector& r) override;
    void OnLoaded() override;

private:
    std::vector<Vector3> positions;
    std::vector<Vector3> vertexNormals;
    std::vector<Vector2> texCoords;
    std::vector<int> indices;
    Bounds box;
};

}  // namespace engine

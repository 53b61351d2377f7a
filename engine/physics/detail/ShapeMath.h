// Internal to engine/physics: the world-space geometry of each collider kind (its transform's
// pose and scale applied the way the engines apply them), shared by the Bullet adapter, bounds
// and closest-point queries. No Bullet types here.
#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"

namespace engine {
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class MeshCollider;
}  // namespace engine

namespace engine::detail {

// A shape's own frame in world space: the position is the shape's centre, the rotation the
// transform's.
struct ShapeFrame {
    Vector3 position = Vector3::zero();
    Quaternion rotation = Quaternion::identity();

    Vector3 ToWorld(const Vector3& local) const { return position + rotation * local; }
    Vector3 ToLocal(const Vector3& world) const { return Quaternion::Inverse(rotation) * (world - position); }
};

enum class ShapeKind : unsigned char { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// Every kind in one record; the fields a kind does not use stay zero.
struct ShapeGeometry {
    ShapeKind kind = ShapeKind::None;
    ShapeFrame frame;
    Vector3 halfExtents = Vector3::zero();  // box
    float radius = 0;                       // sphere, capsule
    float halfSegment = 0;                  // capsule: half the distance between the end centres
    int axis = 1;                           // capsule
    Vector3 scale = Vector3::one();         // mesh: the (absolute) world scale baked into vertices
};

// The geometry as the collider's transform places it now. Meshes give kind and frame; their
// vertices are scaled by `scale` (see MeshVertices).
ShapeGeometry GeometryOf(const Collider& collider);
// The mesh's local vertices scaled into the shape frame.
void MeshVertices(const MeshCollider& mesh, const Vector3& scale, std::vector<Vector3>& out);

float VolumeOf(const ShapeGeometry& g, const Collider& collider);
Bounds BoundsOf(const ShapeGeometry& g, const Collider& collider);
// Nearest point of a primitive (box, sphere, capsule): `point` itself when inside.
Vector3 ClosestPointOnPrimitive(const ShapeGeometry& g, const Vector3& point);
// Nearest point of a triangle list (shape-frame vertices, 3 indices per triangle) to a
// shape-frame point.
Vector3 ClosestPointOnTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                const Vector3& point);

inline float AbsMax(const Vector3& v) {
    const float x = v.x < 0 ? -v.x : v.x, y = v.y < 0 ? -v.y : v.y, z = v.z < 0 ? -v.z : v.z;
    return x > y ? (x > z ? x : z) : (y > z ? y : z);
}
inline Vector3 Abs(const Vector3& v) {
    return {v.x < 0 ? -v.x : v.x, v.y < 0 ? -v.y : v.y, v.z < 0 ? -v.z : v.z};
}

}  // namespace engine::detail

/*
 * Turns a collider and its transform into a ShapeGeometry record, then answers volume, bounds and
 * nearest-point questions from that record. GeometryOf comes first, because it folds the world
 * scale into the sizes while position and rotation stay in the frame. The primitive queries need
 * only the record, whereas the mesh cases of VolumeOf and BoundsOf read the collider's vertices
 * again and so must get the collider the record was made from. A collider without a transform
 * yields kind None, for which the volume is 0 and the nearest point is the query point itself.
 */
#include "engine/physics/detail/ShapeMath.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {
namespace {

// An axis other than 0 and 2 gives up, matching the default axis of 1 in ShapeGeometry.
Vector3 UnitAxis(int axis) {
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}

// The closest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // The tests run from corners to edges to the face. Each return rules out one region, and later
    // tests rely on the earlier ones having failed, so their order matters.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, and vb and va below, are the unnormalised barycentric weights of c, b and a. A weight of
    // zero or less puts the projection of p on or beyond the opposite edge, and the two sign tests
    // beside it keep the result between that edge's ends.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (denom == 0) return a;  // degenerate triangle
    // The weights are divided by their sum, so a's share is implied as 1 - v - w. Equal weights
    // give v = w = 1/3, the centroid.
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

}  // namespace

ShapeGeometry GeometryOf(const Collider& collider) {
    ShapeGeometry g;
    const Transform* t = collider.transform();
    // The record is still of kind None here, which the functions below accept.
    if (!t) return g;
    const Vector3 s = t->lossyScale();
    g.frame.rotation = t->rotation();
    if (auto* box = ObjectCast<BoxCollider>(&collider)) {
        g.kind = ShapeKind::Box;
        g.frame.position = t->TransformPoint(box->center());
        // The absolute value keeps half extents non-negative under a mirroring scale, which the
        // clamp to -h..h in ClosestPointOnPrimitive needs. Size 2 with scale -3 gives 3.
        g.halfExtents = Abs(Vector3::Scale(box->size(), s)) * 0.5f;
    } else if (auto* sphere = ObjectCast<SphereCollider>(&collider)) {
        g.kind = ShapeKind::Sphere;
        g.frame.position = t->TransformPoint(sphere->center());
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with
        // scale (1, 3, 2) becomes 1.5.
        g.radius = sphere->radius() * AbsMax(s);
    } else if (auto* capsule = ObjectCast<CapsuleCollider>(&collider)) {
        g.kind = ShapeKind::Capsule;
        g.axis = capsule->direction();
        const Vector3 a = Abs(s);
        // Height scales with the capsule's own axis, and the radius with the larger of the other
        // two.
        const float along = a[g.axis];
        const float across =
            g.axis == 0 ? Mathf::Max(a.y, a.z) : (g.axis == 1 ? Mathf::Max(a.x, a.z) : Mathf::Max(a.x, a.y));
        g.frame.position = t->TransformPoint(capsule->center());
        g.radius = capsule->radius() * across;
        // The height includes both caps, so a radius is taken off each half: height 2 and radius
        // 0.5 leave 0.5. When the caps use up the height the segment becomes 0 and the capsule
        // acts as a sphere. At scale (3, 1, 1) along y, the radius is 1.5 and 1 - 1.5 clamps to 0.
        g.halfSegment = Mathf::Max(0.0f, capsule->height() * along * 0.5f - g.radius);
    } else if (auto* mesh = ObjectCast<MeshCollider>(&collider)) {
        g.kind = mesh->convex() ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
        // Mesh vertices are relative to the transform's origin, so there is no centre offset to
        // add.
        g.frame.position = t->position();
        g.scale = s;
    }
    return g;
}

void MeshVertices(const MeshCollider& mesh, const Vector3& scale, std::vector<Vector3>& out) {
    out.clear();
    out.reserve(mesh.vertices().size());
    // Only scale is applied, which leaves the vertices in the shape frame that
    // ClosestPointOnTriangles expects. Rotation and position remain in ShapeFrame.
    for (const Vector3& v : mesh.vertices()) out.push_back(Vector3::Scale(v, scale));
}

float VolumeOf(const ShapeGeometry& g, const Collider& collider) {
    switch (g.kind) {
        case ShapeKind::Box:
            return 8.0f * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
        case ShapeKind::Sphere:
            return 4.0f / 3.0f * Mathf::PI * g.radius * g.radius * g.radius;
        case ShapeKind::Capsule:
            // A cylinder of length 2 * halfSegment plus two half spheres, with PI * r * r factored
            // out. With halfSegment 0 this is the sphere's formula.
            return Mathf::PI * g.radius * g.radius * (2.0f * g.halfSegment + 4.0f / 3.0f * g.radius);
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            auto* mesh = ObjectCast<MeshCollider>(&collider);
            if (!mesh || mesh->vertices().empty()) return 0;
            // A mesh is measured by its box in the shape frame, not by its enclosed volume, so the
            // result doesn't change with rotation and a flat mesh aligned to an axis gives 0.
            // Starting at the first vertex keeps the origin out of the box when the mesh lies away
            // from it.
            Bounds b(Vector3::Scale(mesh->vertices()[0], g.scale), Vector3::zero());
            for (const Vector3& v : mesh->vertices()) b.Encapsulate(Vector3::Scale(v, g.scale));
            const Vector3 size = b.size();
            return size.x * size.y * size.z;
        }
        case ShapeKind::None:
            break;
    }
    return 0;
}

Bounds BoundsOf(const ShapeGeometry& g, const Collider& collider) {
    const Quaternion& q = g.frame.rotation;
    switch (g.kind) {
        case ShapeKind::Box: {
            // The absolute rotated axes add up to the box's reach along each world axis without
            // visiting eight corners. Half extents of 1 turned 45 degrees about y reach 0.707 +
            // 0.707 = 1.414 along x.
            const Vector3 ex = Abs(q * Vector3::right()), ey = Abs(q * Vector3::up()),
                          ez = Abs(q * Vector3::forward());
            const Vector3 e = ex * g.halfExtents.x + ey * g.halfExtents.y + ez * g.halfExtents.z;
            return Bounds(g.frame.position, e * 2.0f);
        }
        case ShapeKind::Sphere:
            return Bounds(g.frame.position, Vector3::one() * (2.0f * g.radius));
        case ShapeKind::Capsule: {
            // The box first covers the two end centres and then grows by the radius on every side,
            // which holds for any rotation since the caps are spheres.
            const Vector3 d = q * UnitAxis(g.axis) * g.halfSegment;
            Bounds b(g.frame.position, Vector3::zero());
            b.Encapsulate(g.frame.position + d);
            b.Encapsulate(g.frame.position - d);
            b.Expand(2.0f * g.radius);
            return b;
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            auto* mesh = ObjectCast<MeshCollider>(&collider);
            if (!mesh || mesh->vertices().empty()) return Bounds(g.frame.position, Vector3::zero());
            // Each vertex is taken to world space before it is added, so the box fits the rotated
            // mesh more tightly than rotating its local box would.
            Bounds b(g.frame.ToWorld(Vector3::Scale(mesh->vertices()[0], g.scale)), Vector3::zero());
            for (const Vector3& v : mesh->vertices())
                b.Encapsulate(g.frame.ToWorld(Vector3::Scale(v, g.scale)));
            return b;
        }
        case ShapeKind::None:
            break;
    }
    return Bounds();
}

Vector3 ClosestPointOnPrimitive(const ShapeGeometry& g, const Vector3& point) {
    switch (g.kind) {
        case ShapeKind::Box: {
            const Vector3 local = g.frame.ToLocal(point);
            const Vector3& h = g.halfExtents;
            const Vector3 clamped(Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                                  Mathf::Clamp(local.z, -h.z, h.z));
            // An inside point is returned as given, so it picks up no rounding from the trip
            // through the local frame.
            if (clamped.x == local.x && clamped.y == local.y && clamped.z == local.z) return point;
            return g.frame.ToWorld(clamped);
        }
        case ShapeKind::Sphere: {
            const Vector3 d = point - g.frame.position;
            const float len = d.magnitude();
            // This also catches a point at the centre, where the division below would be by zero.
            // Outside, the offset shrinks to the radius: radius 2 at distance 5 scales it by 0.4.
            if (len <= g.radius) return point;
            return g.frame.position + d * (g.radius / len);
        }
        case ShapeKind::Capsule: {
            const Vector3 local = g.frame.ToLocal(point);
            Vector3 onAxis = Vector3::zero();
            // Clamping along the axis finds the nearest segment point, and the rest is the sphere
            // case around it. With halfSegment and radius 0.5 along y, local (2, 0.3, 0) gives
            // onAxis (0, 0.3, 0) and the result (0.5, 0.3, 0).
            onAxis[g.axis] = Mathf::Clamp(local[g.axis], -g.halfSegment, g.halfSegment);
            const Vector3 d = local - onAxis;
            const float len = d.magnitude();
            if (len <= g.radius) return point;
            return g.frame.ToWorld(onAxis + d * (g.radius / len));
        }
        // Meshes and None have no answer here and return the point unchanged.
        default:
            break;
    }
    return point;
}

Vector3 ClosestPointOnTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                                const Vector3& point) {
    Vector3 best = point;
    float bestSqr = Mathf::Infinity;
    const int count = static_cast<int>(vertices.size());
    // Testing i + 2 ignores an incomplete last triangle and avoids the unsigned wrap that size() -
    // 2 would have on an empty list.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int ia = triangles[i], ib = triangles[i + 1], ic = triangles[i + 2];
        // A triangle with an index outside the vertex list is skipped. If none is left, the query
        // point comes back unchanged.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
        const Vector3 q = ClosestOnTriangle(point, vertices[ia], vertices[ib], vertices[ic]);
        const float d = (q - point).sqrMagnitude();
        // The strict comparison keeps the earlier triangle on a tie, such as a shared edge.
        if (d < bestSqr) {
            bestSqr = d;
            best = q;
        }
    }
    return best;
}

}  // namespace engine::detail

// The shape side of the physics world: the Bullet shape of each collider (boxes and capsules
// resized in place, hulls and triangle meshes rebuilt) and a body's mass, centre of mass and
// inertia from its solid colliders.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {
namespace {

constexpr float kHullMargin = 0.01f;  // [m] Bullet's collision margin of convex hulls

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// ---- resizable shapes ----

void ResizableBox::Resize(const btVector3& halfExtents) {
    // The margin is a tenth of the smallest half extent, held between 0 and Bullet's default. Half
    // extents (0.5, 0.5, 0.1) give a margin of 0.01 and stored dimensions (0.49, 0.49, 0.09);
    // Bullet adds the margin back, so the outer size stays as asked.
    const btScalar smallest = std::min(halfExtents.x(), std::min(halfExtents.y(), halfExtents.z()));
    m_collisionMargin =
        std::min(btScalar(CONVEX_DISTANCE_MARGIN), std::max(btScalar(0), smallest * btScalar(0.1)));
    m_implicitShapeDimensions =
        halfExtents - btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
}

void ResizableCapsule::Resize(btScalar radius, btScalar halfHeight, int axis) {
    m_upAxis = axis;
    // Bullet's capsule looks up its radius at (up axis + 2) % 3 and its half height at the up
    // axis: for axis 1 those are slots 0 and 1.
    const int radiusAxis = (axis + 2) % 3;
    m_implicitShapeDimensions.setValue(radius, radius, radius);
    m_implicitShapeDimensions[axis] = halfHeight;
    m_implicitShapeDimensions[radiusAxis] = radius;
    // The core is only a segment; the margin gives it its thickness, so it has to equal the
    // radius.
    m_collisionMargin = radius;
}
// A box, sphere or capsule of unchanged kind is resized in place, so a compound or collision
// object that points at the shape stays valid. A change of kind and every mesh build free the old
// shape, which is why SyncCollider calls Unplace first. Returns false, with the kind set to None,
// when there is nothing to place.
bool PhysicsWorld::BuildShape(Collider* c, const ShapeGeometry& g) {
    ColliderState& st = *c->state;
    const bool sameKind = st.shape && st.kind == g.kind;
    switch (g.kind) {
        case ShapeKind::Box: {
            if (!sameKind) st.shape = std::make_unique<ResizableBox>();
            static_cast<ResizableBox*>(st.shape.get())->Resize(ToBullet(g.halfExtents));
            break;
        }
        case ShapeKind::Sphere: {
            const float r = std::max(g.radius, 1e-4f);
            if (!sameKind) {
                st.shape = std::make_unique<btSphereShape>(r);
            } else {
                static_cast<btSphereShape*>(st.shape.get())->setUnscaledRadius(r);
            }
            break;
        }
        case ShapeKind::Capsule: {
            if (!sameKind) st.shape = std::make_unique<ResizableCapsule>();
            static_cast<ResizableCapsule*>(st.shape.get())
                ->Resize(std::max(g.radius, 1e-4f), g.halfSegment, g.axis);
            break;
        }
        case ShapeKind::ConvexMesh:
        case ShapeKind::TriangleMesh: {
            const auto* mesh = static_cast<const MeshCollider*>(c);
            const std::vector<int>& tris = mesh->triangles();
            const int count = static_cast<int>(mesh->vertices().size());
            const char* problem = nullptr;
            if (count == 0) {
                problem = "it has no vertices";
            } else if (g.kind == ShapeKind::TriangleMesh && tris.empty()) {
                problem = "it has no triangles";
            } else if (tris.size() % 3 != 0) {
                problem = "the number of triangle indices is not a multiple of 3";
            } else {
                // Bullet does not check indices when it reads the arrays. With 4 vertices, index 3
                // passes and 4 is refused. Neither loop stops early, so a non-finite vertex
                // overrides an index message.
                for (int i : tris)
                    if (i < 0 || i >= count) problem = "a triangle index is out of range";
                for (const Vector3& v : mesh->vertices())
                    if (!Finite(v)) problem = "a vertex is not a finite number";
            }
            // The triangle shape keeps a pointer to the mesh array, so the shape goes first.
            st.shape.reset();
            st.meshArray.reset();
            if (problem) {
                Debug::LogError(std::string("[Physics] MeshCollider of '") + c->name() +
                                "' has no shape: " + problem);
                st.kind = ShapeKind::None;
                return false;
            }
            MeshVertices(*mesh, g.scale, st.frameVertices);
            if (g.kind == ShapeKind::ConvexMesh) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false leaves the bounds alone for each point. optimizeConvexHull then
                // swaps the points for the hull's own vertices, and recalcLocalAabb runs last
                // because the bounds include the margin.
                for (const Vector3& v : st.frameVertices) hull->addPoint(ToBullet(v), false);
                hull->optimizeConvexHull();
                if (hull->getNumPoints() == 0)  // flat or degenerate input: keep the points as given
                    for (const Vector3& v : st.frameVertices) hull->addPoint(ToBullet(v), false);
                hull->setMargin(kHullMargin);
                hull->recalcLocalAabb();
                st.shape = std::move(hull);
            } else {
                st.meshVertices.clear();
                for (const Vector3& v : st.frameVertices) {
                    st.meshVertices.push_back(v.x);
                    st.meshVertices.push_back(v.y);
                    st.meshVertices.push_back(v.z);
                }
                // Bullet keeps pointers into meshIndices and meshVertices instead of copying them,
                // so both live in the collider's state and must not change while the shape exists.
                // Six indices make m_numTriangles 2.
                st.meshIndices = tris;
                btIndexedMesh part;
                part.m_numTriangles = static_cast<int>(tris.size() / 3);
                part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(st.meshIndices.data());
                part.m_triangleIndexStride = 3 * sizeof(int);
                part.m_numVertices = count;
                part.m_vertexBase = reinterpret_cast<const unsigned char*>(st.meshVertices.data());
                part.m_vertexStride = 3 * sizeof(btScalar);
                part.m_indexType = PHY_INTEGER;
                part.m_vertexType = PHY_FLOAT;
                st.meshArray = std::make_unique<btTriangleIndexVertexArray>();
                st.meshArray->addIndexedMesh(part, PHY_INTEGER);
                st.shape = std::make_unique<btBvhTriangleMeshShape>(st.meshArray.get(), true, true);
            }
            break;
        }
        case ShapeKind::None:
            st.kind = ShapeKind::None;
            return false;
    }
    st.shape->setUserPointer(c);
    st.kind = g.kind;
    st.geometry = g;
    st.volume = VolumeOf(g, *c);
    return true;
}

// Bullet puts a body's origin at its centre of mass, so a new centre shifts the body frame and
// each collider's offset has to be taken again. Sync calls this after placing colliders,
// BodyModeChanged directly.
void PhysicsWorld::RecomputeMass(Rigidbody* rb) {
    BodyState& bs = *rb->state;
    bs.massDirty = false;
    if (!bs.body) return;
    const Transform* t = rb->transform();
    const Vector3 p = t->position();
    const Quaternion q = t->rotation();
    const Quaternion qInv = Quaternion::Inverse(q);
    float totalVolume = 0;
    Vector3 weighted = Vector3::zero();
    int solid = 0;
    for (Collider* c : bs.children) {
        if (!c) continue;
        ++solid;
        const float v = c->state->volume;
        totalVolume += v;
        // Shape centres in the transform's own axes, weighted by volume. Volumes 1 and 3 with
        // centres at x = 0 and x = 4 give 12 / 4 = 3.
        weighted += (qInv * (ToEngine(c->state->shapeWorld.getOrigin()) - p)) * v;
    }
    // A centre set explicitly wins; without volume the transform's own position is used.
    if (!bs.comSet) bs.com = totalVolume > 0 ? weighted / totalVolume : Vector3::zero();
    const btTransform frame = ToBullet(p + q * bs.com, q);
    const btTransform frameInv = frame.inverse();
    for (std::size_t i = 0; i < bs.children.size(); ++i) {
        Collider* c = bs.children[i];
        if (!c) continue;
        c->state->localInBody = frameInv * c->state->shapeWorld;
        // Passing false puts off the compound's bounds; they are computed once after the loop,
        // before ApplyBodySettings reads them for continuous collision.
        bs.compound->updateChildTransform(static_cast<int>(i), c->state->localInBody, false);
    }
    bs.compound->recalculateLocalAabb();
    for (Collider* c : bs.satellites) c->state->localInBody = frameInv * c->state->shapeWorld;

    // Inertia: each solid collider's own, turned into the body frame, plus its offset (diagonal).
    btVector3 inertia(0, 0, 0);
    if (!rb->isKinematic()) {
        for (Collider* c : bs.children) {
            if (!c) continue;
            // Mass is shared by volume: mass 8 over volumes 1 and 3 gives 2 and 6. If the volumes
            // sum to zero, each solid collider gets an equal part.
            const float share =
                totalVolume > 0 ? c->state->volume / totalVolume : 1.0f / static_cast<float>(solid);
            const float m = rb->mass() * share;
            btVector3 own(0, 0, 0);
            c->state->shape->calculateLocalInertia(m, own);
            const btMatrix3x3& r = c->state->localInBody.getBasis();
            const btVector3& d = c->state->localInBody.getOrigin();
            for (int k = 0; k < 3; ++k) {
                btScalar sum = 0;
                // Diagonal k of R * diag(own) * R^T; the next line adds the parallel axis term.
                // For m = 2 and d = (3, 0, 0) that is 0 about x and 18 about y and z.
                for (int j = 0; j < 3; ++j) sum += r[k][j] * r[k][j] * own[j];
                inertia[k] += sum + m * (d.length2() - d[k] * d[k]);
            }
        }
        if (solid == 0) placeholderShape->calculateLocalInertia(rb->mass(), inertia);
        // Bullet takes a zero inertia as infinite and would never turn the body about that axis,
        // hence the floor.
        for (int k = 0; k < 3; ++k) inertia[k] = std::max(inertia[k], btScalar(1e-6) * rb->mass());
    }
    bs.body->setMassProps(rb->isKinematic() ? 0 : rb->mass(), inertia);
    bs.body->updateInertiaTensor();
    ApplyBodySettings(rb);  // setMassProps rewrites the static flag
    // The satellites' offsets are already relative to the new frame, so the body has to take it
    // before they are placed from it.
    if (!SamePose(frame, bs.body->getWorldTransform())) {
        bs.body->setCenterOfMassTransform(frame);
        MoveSatellites(rb);
    }
    UpdateAabb(bs.body.get());
}

}  // namespace engine::detail

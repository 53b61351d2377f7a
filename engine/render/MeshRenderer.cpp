/*
 * Finds the mesh to draw through the MeshFilter on the same object and computes its world-space
 * box, falling back to the base Renderer's bounds when there is no mesh, transform or vertex.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* mesh = drawnMesh();
    const Transform* t = transform();
    if (!mesh || !t || mesh->vertexCount() == 0) return Renderer::bounds();
    const Matrix4x4& m = t->localToWorldMatrix();
    const Vector3 lo = mesh->bounds().min(), hi = mesh->bounds().max();
    Bounds box(m.MultiplyPoint3x4(lo), Vector3::zero());
    // Bits 0, 1 and 2 of i choose the high or low x, y and z, so i = 5 is (hi.x, lo.y, hi.z).
    // Corner 0 already seeded the box.
    for (int i = 1; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        box.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return box;
}

}  // namespace engine

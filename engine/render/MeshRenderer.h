// Draws the mesh of the MeshFilter on the same object with the renderer's materials (one per
// sub-mesh; the meshes here have one, so the first material colours it).
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
public:
    ENGINE_OBJECT_TYPE(MeshRenderer, Renderer)

    MeshRenderer() = default;

    // The MeshFilter's mesh, or null.
    Mesh* drawnMesh() const;
    // The mesh's bounds carried to world space (the box around the transformed corners).
    Bounds bounds() const override;
};

}  // namespace engine

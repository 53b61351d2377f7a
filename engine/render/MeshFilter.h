// Holds the mesh that the MeshRenderer on the same object draws.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Authored as {"class": "MeshFilter", "fields": {"mesh": "Cube"}}: a primitive's name (see
// Mesh::PrimitiveFromName) or the resource path of a Mesh asset; a path that names no mesh fails
// the load.
class MeshFilter : public Component {
public:
    ENGINE_OBJECT_TYPE(MeshFilter, Component)

    MeshFilter() = default;

    // The mesh as shared with other filters.
    const std::shared_ptr<Mesh>& sharedMesh() const { return meshValue; }
    void SetSharedMesh(std::shared_ptr<Mesh> value) {
        meshValue = std::move(value);
        ownCopy = false;
    }
    // This filter's own copy (made on first use, as the engines do), so changing its vertices
    // leaves the shared mesh alone.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> value) {
        meshValue = std::move(value);
        ownCopy = true;
    }

    void Reflect(Reflector& r) override;

private:
    std::shared_ptr<Mesh> meshValue;
    bool ownCopy = false;
};

}  // namespace engine

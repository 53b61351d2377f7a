/*
 * Gives a filter its mesh, either shared or as a private copy, and translates between that mesh
 * and the name stored in data. Both kinds live in the same pointer, with ownCopy telling them
 * apart, so sharedMesh() returns the private copy once mesh() has made one.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {
std::string MeshName(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return "";
    // Compares identity, not shape: a private copy of the cube is not reported as "Cube".
    for (int i = 0; i < 6; ++i)
        if (mesh == Mesh::Primitive(static_cast<PrimitiveType>(i)))
            return Mesh::PrimitiveName(static_cast<PrimitiveType>(i));
    return Resources::PathOf(mesh.get());
}
}  // namespace

Mesh* MeshFilter::mesh() {
    if (!meshValue) {
        meshValue = std::make_shared<Mesh>();
        ownCopy = true;
    } else if (!ownCopy) {
        auto copy = std::make_shared<Mesh>();
        copy->SetName(meshValue->name() + " (Instance)");
        // Vertices go first, since SetTriangles refuses indices beyond the current vertex count.
        copy->SetVertices(meshValue->vertices());
        copy->SetNormals(meshValue->normals());
        copy->SetUV(meshValue->uv());
        copy->SetTriangles(meshValue->triangles());
        meshValue = std::move(copy);
        ownCopy = true;
    }
    return meshValue.get();
}

void MeshFilter::Reflect(Reflector& r) {
    Component::Reflect(r);
    const std::string before = MeshName(meshValue);
    std::string value = before;
    r.Field("mesh", value);
    // An unchanged name keeps the present mesh, including a private copy.
    if (!r.IsReading() || value == before) return;
    ownCopy = false;
    if (value.empty()) {
        meshValue.reset();
        return;
    }
    PrimitiveType type;
    // Primitive names win over resource paths, so an asset whose path is just "Cube" cannot be
    // reached here.
    if (Mesh::PrimitiveFromName(value, type)) {
        meshValue = Mesh::Primitive(type);
        return;
    }
    if (!Resources::Exists(value)) {
        r.Fail("no mesh named \"" + value + "\" (neither a primitive nor a Mesh asset)");
        return;
    }
    auto loaded = Resources::Load<Mesh>(value);
    if (!loaded) {
        r.Fail("\"" + value + "\" is not a Mesh asset");
        return;
    }
    meshValue = std::move(loaded);
}

}  // namespace engine

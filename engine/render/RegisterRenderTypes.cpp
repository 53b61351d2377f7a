/*
 * Connects the render classes to the rest of the engine: it installs the render system, registers
 * the types under the names data assets use, and hands the canvas and the mesh colliders callbacks
 * for the camera and mesh geometry.
 */
#include "engine/render/RegisterRenderTypes.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraComposer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/ThirdPersonFollow.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RegisterRenderTypes() {
    // Stands before the guard, so it runs on every call, whereas the registrations below happen
    // once.
    RenderSystem::Install();
    static bool registered = false;
    if (registered) return;
    registered = true;
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Renderer>("Renderer");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<VirtualCamera>("VirtualCamera");
    TypeRegistry::Register<ThirdPersonFollow>("ThirdPersonFollow");
    TypeRegistry::Register<CameraComposer>("CameraComposer");
    TypeRegistry::Register<CameraBrain>("CameraBrain");
    TypeRegistry::Register<Material>("Material");
    TypeRegistry::Register<Mesh>("Mesh");
    TypeRegistry::Register<Texture>("Texture");
    TypeRegistry::Register<Texture2D>("Texture2D");
    RegisterTextureLoaders();
    // The main camera is looked up at each call of the provider rather than captured here, so a
    // later change of main camera is picked up.
    Canvas::SetMainCameraProvider([]() -> ICameraProjector* { return Camera::main(); });
    // Mesh colliders that name a mesh take its geometry from here: a primitive or a Mesh asset.
    MeshCollider::SetMeshSource(
        [](std::string_view path, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
            PrimitiveType type;
            std::shared_ptr<Mesh> mesh;
            // Same order as in MeshFilter::Reflect, primitive names before paths, so a given name
            // means the same shape to a collider and to a filter.
            if (Mesh::PrimitiveFromName(path, type)) {
                mesh = Mesh::Primitive(type);
            } else {
                mesh = Resources::Load<Mesh>(path);
            }
            // On failure the caller's vectors are left as they were.
            if (!mesh) return false;
            // The geometry is copied, because a primitive's mesh is shared and the collider's
            // lists must not alter it.
            vertices = mesh->vertices();
            triangles = mesh->triangles();
            return true;
        });
}

}  // namespace engine

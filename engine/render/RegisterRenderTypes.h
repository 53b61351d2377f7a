// The render module's entry for the app: registers its component and asset classes by name, the
// texture and mesh loaders, the main-camera lookup for canvases, and the loop hooks.
#pragma once

namespace engine {

// Registers Camera, MeshFilter, MeshRenderer, Light, VirtualCamera, ThirdPersonFollow,
// CameraComposer, CameraBrain, Material, Mesh and Texture2D; loads "<path>.png" as Texture2D;
// gives MeshCollider its mesh source; installs RenderSystem. Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine

// The seam between the engine and whatever draws the frame: the window's OpenGL renderer, or the
// headless null renderer that tests and simulations use.
#pragma once

namespace engine {

// RenderSystem calls RenderFrame once per frame in the loop's PostLateUpdate phase (after LateUpdate,
// the camera rig and the UI layout; see Loop.h). A renderer reads the scene (cameras, renderers,
// lights, RenderSettings, canvases) and must not change it.
class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void RenderFrame() = 0;
    virtual const char* name() const = 0;
};

}  // namespace engine

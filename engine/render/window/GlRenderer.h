// The window's renderer on OpenGL 2.1 (fixed function): meshes in their material colours with one
// directional light, ambient light and fog, the sky colour as the clear colour, then the UI as
// solid rectangles, radial fills and bitmap-font text.
#pragma once

#include <string>
#include <vector>

#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/IRenderer.h"
#include "engine/render/window/BitmapFont.h"

namespace engine {

// Needs the OpenGL context current on the calling thread (Window makes it so) and swaps the
// window's buffers at the end of each frame.
class GlRenderer final : public IRenderer {
public:
    explicit GlRenderer(void* sdlWindow) : window(sdlWindow) {}

    void RenderFrame() override;
    const char* name() const override { return "opengl"; }
    // Writes the next frame to `path` (BMP) before it is shown.
    void RequestCapture(std::string path) { capturePath = std::move(path); }

private:
    void DrawCamera(const CameraDrawItem& camera);
    void DrawUi();
    void DrawNavigationLines();
    void Capture();

    void* window;
    FrameDrawList frame;
    std::vector<BitmapFont::Pixel> glyphPixels;
    std::vector<DebugLine> navLines;  // reused every frame
    std::string capturePath;
};

}  // namespace engine

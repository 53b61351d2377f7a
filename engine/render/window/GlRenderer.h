// The window's renderer on OpenGL 2.1 (fixed function): meshes in their material colours with one
// directional light, ambient light and fog over the sky's gradient and pictures, then the UI as
// pictures tinted by their colours, solid rectangles, radial fills and TrueType text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/render/FrameDrawList.h"
#include "engine/render/IRenderer.h"
#include "engine/render/window/TextRenderer.h"

namespace engine {

// Needs the OpenGL context current on the calling thread (Window makes it so) and swaps the
// window's buffers at the end of each frame.
class GlRenderer final : public IRenderer {
public:
    explicit GlRenderer(void* sdlWindow) : window(sdlWindow) {}

    void RenderFrame() override;
    const char* name() const override { return "opengl"; }
    // Writes the next frame to `path` (PNG, or BMP for a ".bmp" name) before it is shown.
    void RequestCapture(std::string path) {
        capturePath = std::move(path);
        captureState = CaptureState::Pending;
    }
    enum class CaptureState { None, Pending, Written, Failed };
    CaptureState captureState = CaptureState::None;

private:
    void DrawCamera(const CameraDrawItem& camera);
    void DrawSky(const CameraDrawItem& camera);
    void DrawSprites(const CameraDrawItem& camera);
    struct GlTexture {
        unsigned id = 0;  // 0: could not be loaded (drawn white)
        int width = 1;
        int height = 1;
    };
    const GlTexture& TextureFor(const std::string& path);
    // Texture coordinates of a UI picture: a point (u, v) of the item's rectangle, 0..1 from its
    // bottom-left corner, maps into the item's region of its texture.
    struct UiPicture {
        bool textured = false;
        float u0 = 0, du = 1, v0 = 0, dv = 1;
        void TexCoord(float u, float v) const;
    };
    // Binds the item's texture (or unbinds for a plain colour, also when the picture is missing).
    UiPicture BindUiPicture(const UiDrawItem& item);
    void DrawUi();
    void DrawNavigationLines();
    void Capture();

    void* window;
    FrameDrawList frame;
    std::unique_ptr<TextRenderer> text;         // made with the first frame, when the context is current
    std::map<std::string, GlTexture> textures;  // by resource path; loaded once, kept for the run
    std::vector<DebugLine> navLines;            // reused every frame
    std::string capturePath;
};

}  // namespace engine

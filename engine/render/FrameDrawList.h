// What a frame draws, gathered from the scene in draw order: per camera the visible meshes with
// their colours and the sprites, the lighting and fog, then the UI as screen-space pictures, rectangles and
// texts. The window's renderer only turns this into draw calls, so everything decided here is testable
// headless.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

class Mesh;

struct MeshDrawItem {
    const Mesh* mesh = nullptr;
    Matrix4x4 localToWorld;
    Color color;               // the first material's "_Color" (white when it has none)
    float viewDepth = 0;       // of the bounds' centre along the camera's forward [m]
    bool transparent = false;  // render queue >= 3000: drawn after the opaque ones, far to near
};

// A sprite's quad in world space, corners counter-clockwise from the bottom-left as seen.
struct SpriteDrawItem {
    std::string texture;  // the sprite's texture file, relative to the resources folder; "" = white
    Rect region;          // the sprite's region of the texture [px, origin bottom-left]; empty = all of it
    Vector3 corners[4];
    Color color;
    float viewDepth = 0;  // along the camera's forward [m]
    int sortingOrder = 0;
};

// What a sky camera shows behind everything: a gradient from the ground colour at and below the
// horizon to the zenith colour, under the sky material's pictures when it blends two of them.
struct SkyDrawInfo {
    Color zenith;             // straight up
    Color ground;             // at and below the horizon
    std::string textures[2];  // a blending sky's "_Tex" and "_Tex2" pictures ("" = none)
    float blend = 0;          // the second picture's share over the first, 0..1
};

struct CameraDrawItem {
    const Camera* camera = nullptr;
    Matrix4x4 view;
    Matrix4x4 projection;
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor;                     // the sky colour or the background colour, by the clear flags
    SkyDrawInfo sky;                      // Skybox cameras only
    std::vector<MeshDrawItem> meshes;     // opaque near to far, then transparent far to near
    std::vector<SpriteDrawItem> sprites;  // after the meshes: by sorting order, then far to near
};

struct LightingDrawInfo {
    bool hasSun = false;
    Vector3 sunDirection = Vector3::down();  // the way the light travels
    Color sunColor;                          // colour times intensity
    Color ambient;
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor;
    float fogDensity = 0;
    float fogStart = 0;
    float fogEnd = 0;
};

enum class UiDrawKind { Rect, RadialFill, Text };

// Corners in screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right.
struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Rect;
    Vector2 corners[4];
    Color color;
    // Rect and RadialFill: the image's picture, tinted by the colour. The texture file is relative
    // to the resources folder ("" = a plain rectangle of the colour); the region is the part of
    // it drawn between the corners [px, origin bottom-left], already cut by a horizontal or
    // vertical fill.
    std::string texture;
    Rect region;
    // RadialFill: the visible share of a radial fill and how it grows.
    Image::FillMethod fillMethod = Image::FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool clockwise = true;
    // Text: the string, its size in pixels and where it sits in the rectangle.
    std::string text;
    float fontPixels = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class FrameDrawList {
public:
    std::vector<CameraDrawItem> cameras;  // enabled cameras by ascending depth
    LightingDrawInfo lighting;
    std::vector<UiDrawItem> ui;  // back to front

    // Clears and gathers the current scene; storage is reused from frame to frame.
    void Collect();

    // The parts on their own (Collect calls them).
    static void CollectMeshes(const Camera& camera, std::vector<MeshDrawItem>& out);
    static void CollectSprites(const Camera& camera, std::vector<SpriteDrawItem>& out);
    static void CollectUi(std::vector<UiDrawItem>& out);
    static LightingDrawInfo CollectLighting();
    // The scene's sky; a camera without a sky material shows `fallback` all over.
    static SkyDrawInfo CollectSky(const Color& fallback);

private:
    std::vector<const Camera*> sortedCameras;
};

}  // namespace engine

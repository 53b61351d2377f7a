/*
 * Draws a collected frame with fixed-function OpenGL. RenderFrame gathers the draw lists, draws
 * every camera in turn, lays the UI on top, reads the picture back if a capture is pending and
 * then swaps the buffers. OpenGL's state is shared by all these passes, so their order matters:
 * meshes, navigation lines and sprites use the matrices and depth buffer set up in DrawCamera,
 * while the sky and the UI load flat projections of their own. Pictures for sky, sprites and UI
 * come from one texture cache, filled on first use.
 */
#include "engine/render/window/GlRenderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/window/ImageFile.h"

namespace engine {

namespace {

// The arrays are passed with stride 0, meaning no gaps; padding in Vector3 would shift each vertex
// after the first.
static_assert(sizeof(Vector3) == 3 * sizeof(float), "mesh arrays are handed to OpenGL as packed floats");
static_assert(sizeof(int) == sizeof(GLuint), "triangle indices are handed to OpenGL as GLuint");

// Matrix4x4 is column-major like OpenGL's matrices.
void Flatten(const Matrix4x4& m, GLfloat out[16]) {
    // Columns are written one after another, so the translation in column 3 lands in out[12] to
    // out[14], where OpenGL expects it.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c * 4 + r] = m.columns[c][r];
}

void SetColor(const Color& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

// Maps (u, v) from the item's 0..1 space to the screen along its bottom and left edges, so rotated
// and skewed items work too. With corners (10, 10), (10, 20) and (30, 10) for bottom left, top
// left and bottom right, (0.5, 1) gives (20, 20).
Vector2 Corner(const UiDrawItem& item, float u, float v) {
    const Vector2 bl = item.corners[0], tl = item.corners[1], br = item.corners[3];
    return bl + (br - bl) * u + (tl - bl) * v;
}

// Where a ray from `center` (in the rectangle's 0..1 space) at `degrees` leaves the rectangle.
Vector2 ToEdge(Vector2 center, float degrees) {
    // The ray can leave through one vertical and one horizontal side; the nearer crossing is the
    // exit. From (0.5, 0.5) at 45 degrees both lie at t = 0.707, which gives the corner (1, 1).
    const float dx = std::cos(degrees * Mathf::Deg2Rad), dy = std::sin(degrees * Mathf::Deg2Rad);
    float t = Mathf::Infinity;
    // The threshold matters for centres on an edge. At 90 degrees the float cosine is about -4e-8,
    // not 0; from (0, 0) it would give a crossing at distance 0 and collapse the point onto the
    // centre.
    if (std::fabs(dx) > 1e-6f) t = std::min(t, ((dx > 0 ? 1 : 0) - center.x) / dx);
    if (std::fabs(dy) > 1e-6f) t = std::min(t, ((dy > 0 ? 1 : 0) - center.y) / dy);
    // Written as a negation so that NaN is caught too; the point then falls back to the centre.
    if (!(t >= 0) || t == Mathf::Infinity) t = 0;
    return {center.x + dx * t, center.y + dy * t};
}

// The fan of a radial fill: centre, first direction and signed sweep [degrees].
void RadialGeometry(const UiDrawItem& item, Vector2& center, float& start, float& sweep) {
    // Clamped so that the fan can't run backwards or overlap itself.
    const float amount = Mathf::Clamp01(item.fillAmount);
    const float sign = item.clockwise ? -1.0f : 1.0f;
    const int o = item.fillOrigin;
    switch (item.fillMethod) {
        // The fan is centred on a corner and `inward` points from it along the diagonal. Starting
        // 45 degrees before that, against the sweep, makes a full fill cover the quarter turn.
        // Origin 0, clockwise, amount 0.5: start 45 + 45 = 90, sweep -45, so from straight up to
        // the diagonal.
        case Image::FillMethod::Radial90: {
            static const Vector2 centers[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float inward[4] = {45, -45, -135, 135};
            // Masking keeps the table index in 0..3 for any origin, negative ones included.
            const int i = o & 3;
            center = centers[i];
            start = inward[i] - sign * 45;
            sweep = sign * 90 * amount;
            return;
        }
        // The fan is centred on the middle of a side. Origin 0 clockwise starts at 90 + 90 = 180
        // degrees and sweeps over the top to the right.
        case Image::FillMethod::Radial180: {
            static const Vector2 centers[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float inward[4] = {90, 0, -90, 180};
            const int i = o & 3;
            center = centers[i];
            start = inward[i] - sign * 90;
            sweep = sign * 180 * amount;
            return;
        }
        // Any other method is drawn as a full circle around the middle, with origins bottom,
        // right, top and left. Origin 2, clockwise, amount 0.25 runs from 90 degrees to 0, the top
        // right quarter.
        default: {
            static const float origins[4] = {-90, 0, 90, 180};
            center = {0.5f, 0.5f};
            start = origins[o & 3];
            sweep = sign * 360 * amount;
            return;
        }
    }
}

}  // namespace

void GlRenderer::RenderFrame() {
    frame.Collect();
    const int w = Screen::width(), h = Screen::height();
    // glClear obeys the scissor box and the depth mask, so both are opened first. Pixels outside
    // every camera's rectangle stay black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraDrawItem& camera : frame.cameras) DrawCamera(camera);
    DrawUi();
    // Read before the swap, since the back buffer's contents are undefined after it; at this point
    // the UI is in the picture as well.
    if (!capturePath.empty()) Capture();
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
}

void GlRenderer::Capture() {
    const std::string path = std::move(capturePath);
    // A moved-from string has an unspecified value. RenderFrame takes a non-empty path as a
    // request, so it is cleared explicitly to serve each request once.
    capturePath.clear();
    const int w = Screen::width(), h = Screen::height();
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 3), image(rows.size());
    // Rows are packed without gaps here. With OpenGL's default alignment of 4, a row of 5 pixels
    // (15 bytes) would take 16 and the read would overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom-up; images are stored top-down.
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(h - 1 - y) * stride, stride,
                    image.data() + static_cast<std::size_t>(y) * stride);
    const Status written = WriteImage(path, w, h, image.data());
    if (!written) Debug::LogError("Screenshot not written: " + written.error());
    captureState = written ? CaptureState::Written : CaptureState::Failed;
}

void GlRenderer::DrawCamera(const CameraDrawItem& camera) {
    const Rect& r = camera.pixelRect;
    // An empty rectangle has nothing to show, and OpenGL rejects negative viewport sizes.
    if (r.width <= 0 || r.height <= 0) return;
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)),
                  h = static_cast<GLsizei>(std::lround(r.height));
    glViewport(x, y, w, h);
    // The viewport doesn't limit glClear; the scissor box does, and keeps this camera from wiping
    // what others drew elsewhere in the window.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(camera);
            break;
        // Keeps the colours drawn so far but forgets their depth, so this camera's objects appear
        // on top of earlier cameras'.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }

    // Loaded after the clear step because DrawSky leaves its own flat matrices behind.
    GLfloat m[16];
    glMatrixMode(GL_PROJECTION);
    Flatten(camera.projection, m);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    Flatten(camera.view, m);
    glLoadMatrixf(m);

    const LightingDrawInfo& light = frame.lighting;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise on screen (the left-handed convention of the meshes).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_LIGHTING);
    // Scale in localToWorld also changes the length of the normals; without renormalizing, scaled
    // meshes would be lit too bright or too dark.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    // Ambient and diffuse reflection follow the current colour, so setting the item's colour is
    // all the material setup a mesh needs.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat ambient[4] = {light.ambient.r, light.ambient.g, light.ambient.b, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    if (light.hasSun) {
        // A directional light's position is the direction toward it; set under the view matrix,
        // so it is fixed in the world.
        const GLfloat toLight[4] = {-light.sunDirection.x, -light.sunDirection.y, -light.sunDirection.z, 0};
        const GLfloat diffuse[4] = {light.sunColor.r, light.sunColor.g, light.sunColor.b, 1};
        const GLfloat none[4] = {0, 0, 0, 1};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_POSITION, toLight);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    } else {
        glDisable(GL_LIGHT0);
    }
    if (light.fog) {
        glEnable(GL_FOG);
        const GLfloat color[4] = {light.fogColor.r, light.fogColor.g, light.fogColor.b, 1};
        glFogfv(GL_FOG_COLOR, color);
        // Linear fog uses the start and end distances, the other two the density. At density 0.03
        // and distance 50, the exponential mode keeps e^-1.5 = 22% of the surface colour and the
        // squared one e^-2.25 = 11%.
        switch (light.fogMode) {
            case FogMode::Linear:
                glFogi(GL_FOG_MODE, GL_LINEAR);
                glFogf(GL_FOG_START, light.fogStart);
                glFogf(GL_FOG_END, light.fogEnd);
                break;
            case FogMode::Exponential:
                glFogi(GL_FOG_MODE, GL_EXP);
                glFogf(GL_FOG_DENSITY, light.fogDensity);
                break;
            case FogMode::ExponentialSquared:
                glFogi(GL_FOG_MODE, GL_EXP2);
                glFogf(GL_FOG_DENSITY, light.fogDensity);
                break;
        }
    } else {
        glDisable(GL_FOG);
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    for (const MeshDrawItem& item : camera.meshes) {
        const Mesh& mesh = *item.mesh;
        // A mirroring transform turns the winding over.
        glFrontFace(item.localToWorld.determinant() < 0 ? GL_CCW : GL_CW);
        // Transparent meshes are still tested against depth but don't write it, so they don't
        // block what is drawn behind them later. The blend result depends on the order of the
        // list, which is kept as it comes.
        if (item.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        // The model matrix is multiplied onto the camera's view; the push and pop bring the plain
        // view back for the next mesh.
        glPushMatrix();
        Flatten(item.localToWorld, m);
        glMultMatrixf(m);
        SetColor(item.color);
        glVertexPointer(3, GL_FLOAT, 0, mesh.vertices().data());
        // Normals are used only when there is one per vertex, as the indices would otherwise read
        // past the shorter array. Other meshes are lit as if they faced straight up.
        if (mesh.normals().size() == mesh.vertices().size()) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, 0, mesh.normals().data());
        } else {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0, 1, 0);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.triangles().size()), GL_UNSIGNED_INT,
                       mesh.triangles().data());
        glPopMatrix();
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (NavMeshDebugDraw::enabled()) DrawNavigationLines();
    // Undoes what the last transparent mesh or the navigation lines left set.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Drawn after the meshes so that the finished depth buffer can hide sprites behind them.
    DrawSprites(camera);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
}

// The sky behind the scene, in the camera's viewport: the gradient by each row's elevation above
// the horizon, then the blending sky's pictures stretched over the viewport, the second faded in
// by the blend.
void GlRenderer::DrawSky(const CameraDrawItem& camera) {
    const SkyDrawInfo& sky = camera.sky;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    // The sky leaves the cleared depth untouched, so anything drawn later at any distance covers
    // it.
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    constexpr int strips = 24;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= strips; ++i) {
        const float v = static_cast<float>(i) / strips;
        float up = 0;
        // The y component of the view ray grows with elevation. Without a camera it stays 0 and
        // the whole gradient has the ground colour.
        if (camera.camera) up = camera.camera->ViewportPointToRay({0.5f, v, 0}).direction().y;
        // Most of the change sits just above the horizon, as in a real sky.
        const float rise = 1 - Mathf::Clamp01(up);
        // At or below the horizon `rise` is 1, which gives the pure ground colour. At up = 0.3 it
        // is 0.7, and 1 - 0.343 puts the colour already 66% of the way to the zenith.
        SetColor(Color::Lerp(sky.ground, sky.zenith, 1 - rise * rise * rise));
        glVertex2f(0, v);
        glVertex2f(1, v);
    }
    glEnd();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 2; ++i) {
        const float alpha = i == 0 ? 1 : sky.blend;
        if (sky.textures[i].empty() || alpha <= 0) continue;
        const GlTexture& tex = TextureFor(sky.textures[i]);
        // A picture that failed to load is skipped, which leaves the gradient visible instead of a
        // white sheet.
        if (!tex.id) continue;
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex.id);
        glColor4f(1, 1, 1, alpha);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex2f(0, 0);
        glTexCoord2f(0, 0);
        glVertex2f(0, 1);
        glTexCoord2f(1, 0);
        glVertex2f(1, 1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 0);
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Loads a picture on first use and answers from the cache afterwards. Failures are cached too,
// with id 0, so a missing file is read and logged once. The returned reference stays valid as more
// textures are added, because map entries don't move. Must not be called between glBegin and
// glEnd.
const GlRenderer::GlTexture& GlRenderer::TextureFor(const std::string& path) {
    auto it = textures.find(path);
    if (it != textures.end()) return it->second;
    GlTexture t;
    std::string file = Application::dataPath() + "/" + path;
    if (path.find('.') == std::string::npos) file += ".png";
    Result<Picture> picture = ReadImage(file);
    if (!picture) {
        Debug::LogError("Sprite texture " + picture.error() + "; drawn white");
    } else {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The default minifying filter needs mipmaps; with none uploaded the texture would count
        // as incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture->rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        t = {id, picture->width, picture->height};
    }
    return textures.emplace(path, t).first->second;
}

// Blends the sprites in list order under the camera's matrices. Depth is tested but not written:
// the scene can hide a sprite, while overlapping sprites simply paint over one another.
void GlRenderer::DrawSprites(const CameraDrawItem& camera) {
    if (camera.sprites.empty()) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const SpriteDrawItem& s : camera.sprites) {
        const GlTexture* tex = s.texture.empty() ? nullptr : &TextureFor(s.texture);
        // The region in texture coordinates: images are stored top row first, regions count from
        // the bottom.
        float u0 = 0, u1 = 1, v0 = 1, v1 = 0;
        if (tex && tex->id) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, tex->id);
            // An empty region means the whole picture. In a texture 128 high, a region at y = 0
            // with height 32 gives v0 = 1 and v1 = 0.75.
            if (s.region.width > 0 && s.region.height > 0) {
                u0 = s.region.x / tex->width;
                u1 = (s.region.x + s.region.width) / tex->width;
                v0 = 1 - s.region.y / tex->height;
                v1 = 1 - (s.region.y + s.region.height) / tex->height;
            }
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        SetColor(s.color);
        // Sprite corners run bottom left, bottom right, top right, top left, unlike the UI's.
        const float u[4] = {u0, u1, u1, u0}, v[4] = {v0, v0, v1, v1};
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            glTexCoord2f(u[i], v[i]);
            glVertex3f(s.corners[i].x, s.corners[i].y, s.corners[i].z);
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The navigation debug view (F3): the mesh, links and agents as lines over the scene.
void GlRenderer::DrawNavigationLines() {
    // Runs inside DrawCamera, under its matrices and depth test, so meshes in front hide the
    // lines. Blending and the depth mask are left changed for the caller to reset.
    NavMeshDebugDraw::CollectLines(navLines);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glLineWidth(2);
    glBegin(GL_LINES);
    for (const DebugLine& line : navLines) {
        glColor4f(line.color.r, line.color.g, line.color.b, line.color.a);
        glVertex3f(line.from.x, line.from.y, line.from.z);
        glVertex3f(line.to.x, line.to.y, line.to.z);
    }
    glEnd();
    glLineWidth(1);
}

// Call it before the vertex it belongs to, since glVertex takes the coordinates current at that
// moment.
void GlRenderer::UiPicture::TexCoord(float u, float v) const {
    if (textured) glTexCoord2f(u0 + du * u, v0 + dv * v);
}

// Call it before glBegin, as it changes bindings and may load a file.
GlRenderer::UiPicture GlRenderer::BindUiPicture(const UiDrawItem& item) {
    UiPicture picture;
    const GlTexture* tex = item.texture.empty() ? nullptr : &TextureFor(item.texture);
    if (!tex || !tex->id) {
        glDisable(GL_TEXTURE_2D);
        return picture;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, tex->id);
    picture.textured = true;
    const Rect r = item.region.width > 0 && item.region.height > 0
                       ? item.region
                       : Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height));
    // Regions count from the bottom; images are stored top row first.
    picture.u0 = r.x / tex->width;
    picture.du = r.width / tex->width;
    // The vertical step is negative because v grows downward in the stored picture. For a texture
    // 64 high and a region at y = 16 with height 32, v runs from 0.75 at the bottom to 0.75 - 0.5
    // = 0.25 at the top.
    picture.v0 = 1 - r.y / tex->height;
    picture.dv = -r.height / tex->height;
    return picture;
}

void GlRenderer::DrawUi() {
    const int w = Screen::width(), h = Screen::height();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the bottom left. Without a depth test, later items
    // cover earlier ones.
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    for (const UiDrawItem& item : frame.ui) {
        SetColor(item.color);
        switch (item.kind) {
            case UiDrawKind::Rect: {
                const UiPicture picture = BindUiPicture(item);
                // UI corners run bottom left, top left, top right, bottom right.
                static const float u[4] = {0, 0, 1, 1}, v[4] = {0, 1, 1, 0};
                glBegin(GL_QUADS);
                for (int i = 0; i < 4; ++i) {
                    picture.TexCoord(u[i], v[i]);
                    glVertex2f(item.corners[i].x, item.corners[i].y);
                }
                glEnd();
                break;
            }
            case UiDrawKind::RadialFill: {
                Vector2 center;
                float start = 0, sweep = 0;
                RadialGeometry(item, center, start, sweep);
                // One step covers at most 2 degrees: a sweep of 252 takes 126. The minimum of 2
                // also keeps the division below valid for an empty fill.
                const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 2)));
                const UiPicture picture = BindUiPicture(item);
                const Vector2 c = Corner(item, center.x, center.y);
                glBegin(GL_TRIANGLE_FAN);
                picture.TexCoord(center.x, center.y);
                glVertex2f(c.x, c.y);
                for (int i = 0; i <= steps; ++i) {
                    const Vector2 uv = ToEdge(center, start + sweep * static_cast<float>(i) / steps);
                    const Vector2 p = Corner(item, uv.x, uv.y);
                    picture.TexCoord(uv.x, uv.y);
                    glVertex2f(p.x, p.y);
                }
                glEnd();
                break;
            }
            case UiDrawKind::Text: {
                glDisable(GL_TEXTURE_2D);
                // Texts are laid out upright in the box around their corners.
                float x0 = item.corners[0].x, x1 = x0, y0 = item.corners[0].y, y1 = y0;
                for (const Vector2& c : item.corners) {
                    x0 = std::min(x0, c.x);
                    x1 = std::max(x1, c.x);
                    y0 = std::min(y0, c.y);
                    y1 = std::max(y1, c.y);
                }
                if (!text) text = std::make_unique<TextRenderer>();
                // The text renderer binds its own glyph textures.
                text->Draw(item.text, Rect(x0, y0, x1 - x0, y1 - y0), item.fontPixels, item.alignment,
                           item.color);
                break;
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (text) text->EndFrame();
}

}  // namespace engine

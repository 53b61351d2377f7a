/*
 * Walks the live scene and flattens it into plain records in draw order. Collect sorts the cameras
 * and fills a record for each with its matrices, clear colour, sky, meshes and sprites, then
 * gathers the lighting and the UI once for the whole frame. Meshes and sprites are culled by depth
 * and layer before they are sorted, while UI order comes from the canvases' sorting order and the
 * transform tree. The records hold raw pointers to cameras and meshes, so they are good only while
 * those objects live; texture paths and texts are copied.
 */
#include "engine/render/FrameDrawList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// HasProperty is asked first because GetColor answers clear for a name it does not know, and a
// mesh whose shader has no colour should come out white.
Color SurfaceColor(const Material* material) {
    if (!material) return Color::white();
    return material->HasProperty("_Color") ? material->GetColor("_Color") : Color::white();
}

void CollectGraphics(const Canvas* sorting, const Transform* node, std::vector<UiDrawItem>& out);

// The part of the sprite's region that lands in `shown`: all of it, or the share a horizontal or
// vertical fill leaves, taken from the same side, so the picture is cut rather than squeezed.
Rect PictureRegion(const Image& image, const Sprite& sprite, const Rect& shown) {
    Rect region = sprite.rect();
    const Rect whole = image.drawingRect();
    // A picture that is not filled keeps its whole region. So does a drawing rectangle without a
    // positive size, which the divisions below could not take.
    if (image.type() != Image::Type::Filled || !(whole.width > 0) || !(whole.height > 0)) return region;
    // The shares of the drawing rectangle at which `shown` begins and ends. If 50 of 200 units are
    // shown from the left, u0 is 0 and u1 is 0.25, so a region 64 px wide at x 32 becomes one 16
    // px wide at x 32.
    const float u0 = (shown.xMin() - whole.xMin()) / whole.width,
                u1 = (shown.xMax() - whole.xMin()) / whole.width;
    const float v0 = (shown.yMin() - whole.yMin()) / whole.height,
                v1 = (shown.yMax() - whole.yMin()) / whole.height;
    return Rect(region.x + region.width * u0, region.y + region.height * v0, region.width * (u1 - u0),
                region.height * (v1 - v0));
}

// Adds at most one item for a graphic. The kind, rectangle and picture are settled first, then the
// corners are projected, and the font comes last because it is measured on the projected corners.
void AddGraphic(const Graphic& g, std::vector<UiDrawItem>& out) {
    const RectTransform* rt = g.rectTransform();
    const Canvas* canvas = g.canvas();
    if (!rt || !canvas) return;
    const Color color = g.drawColor();
    if (color.a <= 0) return;

    // A graphic that is neither of the two stays a plain Rect of its colour over its own
    // rectangle.
    const Image* image = ObjectCast<Image>(&g);
    const Text* text = ObjectCast<Text>(&g);
    Rect area = rt->rect();
    UiDrawItem item;
    item.color = color;
    if (image) {
        const bool filled = image->type() == Image::Type::Filled;
        const bool radial = filled && image->fillMethod() != Image::FillMethod::Horizontal &&
                            image->fillMethod() != Image::FillMethod::Vertical;
        // The corners follow the filled rectangle, which is why PictureRegion has to cut the
        // texture region by the same shares.
        area = filled ? image->filledRect() : image->drawingRect();
        if (filled && image->fillAmount() <= 0) return;
        if (const std::shared_ptr<Sprite>& sprite = image->overrideSprite();
            sprite && !sprite->texture().empty()) {
            item.texture = sprite->texture();
            item.region = PictureRegion(*image, *sprite, area);
        }
        // Independent of the picture above: a radial item keeps its texture and region, and these
        // values say which share of it shows.
        if (radial) {
            item.kind = UiDrawKind::RadialFill;
            item.fillMethod = image->fillMethod();
            item.fillOrigin = image->fillOrigin();
            item.fillAmount = image->fillAmount();
            item.clockwise = image->fillClockwise();
        }
    } else if (text) {
        if (text->text().empty()) return;
        item.kind = UiDrawKind::Text;
        item.text = text->text();
        item.alignment = text->alignment();
    }

    // Local rectangle -> world -> screen (overlays' world space is already pixels).
    const Matrix4x4& m = rt->localToWorldMatrix();
    const ICameraProjector* camera = canvas->eventCamera();
    const Vector3 local[4] = {{area.xMin(), area.yMin(), 0},
                              {area.xMin(), area.yMax(), 0},
                              {area.xMax(), area.yMax(), 0},
                              {area.xMax(), area.yMin(), 0}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 world = m.MultiplyPoint3x4(local[i]);
        const Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
        // The depth is dropped, since UI is ordered by canvas and hierarchy alone.
        item.corners[i] = {screen.x, screen.y};
    }
    if (text) {
        // Canvas units to pixels: how tall the rectangle came out on screen.
        const float h = area.height;
        // The length of the left edge, bottom-left to top-left, which also holds for a rotated
        // rectangle. A font of 14 in a rectangle 50 units tall that comes out 100 pixels tall
        // becomes 28 pixels; a rectangle without height leaves the size unscaled.
        const float onScreen = (item.corners[1] - item.corners[0]).magnitude();
        item.fontPixels = static_cast<float>(text->fontSize()) * (h > 0 ? onScreen / h : 1.0f);
    }
    out.push_back(std::move(item));
}

// Goes depth first, a parent before its children and siblings in order, so that later items paint
// over earlier ones. An inactive object ends the walk for its whole subtree.
void CollectGraphics(const Canvas* sorting, const Transform* node, std::vector<UiDrawItem>& out) {
    const GameObject* go = node->gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        const Graphic* g = ObjectCast<Graphic>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        const Canvas* own = g->canvas();
        // The walk also passes through canvases nested below `sorting`. One that sorts for itself
        // gets a walk of its own from CollectUi, so without this test its graphics would be added
        // twice.
        if (own && own->sortingCanvas() == sorting) AddGraphic(*g, out);
    }
    for (const Transform* child : node->Children()) CollectGraphics(sorting, child, out);
}

}  // namespace

void FrameDrawList::CollectMeshes(const Camera& camera, std::vector<MeshDrawItem>& out) {
    // Cleared before the first return, so that a camera without a transform ends with an empty
    // list instead of the previous frame's items.
    out.clear();
    const Transform* ct = camera.transform();
    if (!ct) return;
    const Vector3 eye = ct->position();
    const Vector3 forward = ct->forward();
    const float nearPlane = camera.nearClipPlane(), farPlane = camera.farClipPlane();
    for (const Renderer* r : Renderer::ActiveRenderers()) {
        const MeshRenderer* mr = ObjectCast<MeshRenderer>(r);
        if (!mr) continue;
        const Mesh* mesh = mr->drawnMesh();
        if (!mesh || mesh->triangles().empty()) continue;
        const GameObject* go = mr->gameObject();
        // The layer number picks one bit of the mask: layer 5 tests the bit of value 32.
        if (!go || (camera.cullingMask() & (1 << go->layer())) == 0) continue;
        // Skip what lies wholly before the near plane or past the far one.
        const Bounds box = mr->bounds();
        // The box counts as a sphere with its half diagonal as radius, which makes the test
        // independent of the view direction. With the near plane at 0.3, a centre 2 m behind the
        // camera is kept at radius 3 (-2 + 3 = 1) and dropped at radius 2.2 (0.2). The sides of
        // the view are not tested, so meshes beyond the left or right edge stay in the list.
        const float depth = Vector3::Dot(box.center() - eye, forward);
        const float radius = box.extents().magnitude();
        if (depth + radius < nearPlane || depth - radius > farPlane) continue;
        // The default material stands in for a missing one, so that renderQueue below has a
        // material to ask.
        const Material* material =
            r->sharedMaterial() ? r->sharedMaterial() : Renderer::DefaultMaterial().get();
        MeshDrawItem item;
        item.mesh = mesh;
        item.localToWorld = mr->transform()->localToWorldMatrix();
        item.color = SurfaceColor(material);
        item.viewDepth = depth;
        item.transparent = material->renderQueue() >= 3000;
        out.push_back(item);
    }
    // Near to far lets a depth test reject hidden opaque pixels early; far to near lets each
    // transparent mesh blend over what lies behind it. Depths 5 and 2 become 2, 5 when opaque and
    // 5, 2 when transparent. Equal depths keep the renderers' order.
    std::stable_sort(out.begin(), out.end(), [](const MeshDrawItem& a, const MeshDrawItem& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        return a.transparent ? a.viewDepth > b.viewDepth : a.viewDepth < b.viewDepth;
    });
}

void FrameDrawList::CollectSprites(const Camera& camera, std::vector<SpriteDrawItem>& out) {
    out.clear();
    const Transform* ct = camera.transform();
    if (!ct) return;
    const Vector3 eye = ct->position(), forward = ct->forward();
    const Vector3 camRight = ct->right(), camUp = ct->up();
    const float nearPlane = camera.nearClipPlane(), farPlane = camera.farClipPlane();
    for (const Renderer* r : Renderer::ActiveRenderers()) {
        const SpriteRenderer* sr = ObjectCast<SpriteRenderer>(r);
        if (!sr || sr->color().a <= 0) continue;
        const GameObject* go = sr->gameObject();
        if (!go || (camera.cullingMask() & (1 << go->layer())) == 0) continue;
        const Transform* t = sr->transform();
        const Vector3 centre = t->position();
        const float depth = Vector3::Dot(centre - eye, forward);
        // Tests the depth of the object's position alone, without the margin for size that
        // CollectMeshes allows.
        if (depth < nearPlane || depth > farPlane) continue;
        const Vector2 size = sr->worldSize();
        // With the camera's axes the quad stays parallel to the picture plane, however its own
        // transform is turned.
        Vector3 right = sr->faceCamera ? camRight : t->right();
        Vector3 up = sr->faceCamera ? camUp : t->up();
        // Has to come before the origin is worked out: with the axes already negated, the quad
        // mirrors about its pivot and stays in place.
        if (sr->flipX) right = -right;
        if (sr->flipY) up = -up;
        // The pivot sits at the object's position.
        Vector2 pivot{0.5f, 0.5f};
        SpriteDrawItem item;
        if (const Sprite* sprite = sr->sprite()) {
            pivot = sprite->pivot();
            item.texture = sprite->texture();
        }
        // Steps back from the pivot to the first corner. An unturned sprite 2 wide and 1 tall with
        // pivot (0.5, 0) at x 10 reaches from x 9 to 11 and stands on the object's position.
        const Vector3 origin = centre - right * (size.x * pivot.x) - up * (size.y * pivot.y);
        item.corners[0] = origin;
        item.corners[1] = origin + right * size.x;
        item.corners[2] = origin + right * size.x + up * size.y;
        item.corners[3] = origin + up * size.y;
        item.color = sr->color();
        item.viewDepth = depth;
        item.sortingOrder = sr->sortingOrder();
        if (const Sprite* sprite = sr->sprite()) item.region = sprite->rect();
        out.push_back(std::move(item));
    }
    // The sorting order outranks depth: order 1 at 50 m is drawn after order 0 at 2 m. Depth
    // decides only within one order.
    std::stable_sort(out.begin(), out.end(), [](const SpriteDrawItem& a, const SpriteDrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.viewDepth > b.viewDepth;
    });
}

LightingDrawInfo FrameDrawList::CollectLighting() {
    LightingDrawInfo info;
    if (const Light* sun = Light::MainDirectional(); sun && sun->transform()) {
        info.hasSun = true;
        info.sunDirection = sun->transform()->forward();
        info.sunColor = sun->color() * sun->intensity();
        // Set after the product, so that the intensity leaves no trace in the alpha.
        info.sunColor.a = 1;
    }
    info.ambient = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    info.ambient.a = 1;
    info.fog = RenderSettings::fog();
    info.fogMode = RenderSettings::fogMode();
    info.fogColor = RenderSettings::fogColor();
    info.fogDensity = RenderSettings::fogDensity();
    info.fogStart = RenderSettings::fogStartDistance();
    info.fogEnd = RenderSettings::fogEndDistance();
    return info;
}

SkyDrawInfo FrameDrawList::CollectSky(const Color& fallback) {
    SkyDrawInfo info;
    // Both ends start equal, which makes the sky one flat colour unless the material brings a
    // ground colour of its own.
    info.zenith = info.ground = RenderSettings::SkyColor(fallback);
    const std::shared_ptr<Material> sky = RenderSettings::skybox();
    if (!sky) return info;
    // A procedural sky fades to its ground colour at the horizon.
    if (sky->HasProperty("_SkyTint") && sky->HasProperty("_GroundColor"))
        info.ground = sky->GetColor("_GroundColor");
    if (sky->HasProperty("_BlendCubemaps")) {
        const char* slots[2] = {"_Tex", "_Tex2"};
        for (int i = 0; i < 2; ++i) {
            // The slot's path is asked first and the texture object only when that is empty; with
            // neither, the entry stays "".
            info.textures[i] = sky->GetTexturePath(slots[i]);
            if (info.textures[i].empty())
                if (const std::shared_ptr<Texture> t = sky->GetTexture(slots[i]))
                    info.textures[i] = t->path();
        }
        const float blend = sky->GetFloat("_BlendCubemaps");
        info.blend = blend > 0 ? (blend < 1 ? blend : 1) : 0;  // NaN reads as the first sky
    }
    return info;
}

void FrameDrawList::CollectUi(std::vector<UiDrawItem>& out) {
    out.clear();
    // Only canvases that sort for themselves start a walk. Graphics of the others are met while
    // walking the canvas they sort under.
    std::vector<const Canvas*> sorting;
    for (const Canvas* c : Canvas::ActiveCanvases())
        if (c->sortingCanvas() == c) sorting.push_back(c);
    std::stable_sort(sorting.begin(), sorting.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (const Canvas* c : sorting)
        if (c->transform()) CollectGraphics(c, c->transform(), out);
}

void FrameDrawList::Collect() {
    // A copy is sorted, which leaves the shared camera list in its own order.
    sortedCameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    std::stable_sort(sortedCameras.begin(), sortedCameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    // Resizing instead of clearing lets the remaining items keep the capacity of their mesh and
    // sprite vectors. They also keep the last frame's values, so every field of CameraDrawItem,
    // including a newly added one, has to be assigned in the loop.
    cameras.resize(sortedCameras.size());
    for (std::size_t i = 0; i < sortedCameras.size(); ++i) {
        const Camera& cam = *sortedCameras[i];
        CameraDrawItem& item = cameras[i];
        item.camera = &cam;
        item.view = cam.worldToCameraMatrix();
        item.projection = cam.projectionMatrix();
        item.pixelRect = cam.pixelRect();
        item.clearFlags = cam.clearFlags();
        item.clearColor = cam.clearFlags() == CameraClearFlags::Skybox
                              ? RenderSettings::SkyColor(cam.backgroundColor())
                              : cam.backgroundColor();
        // The empty SkyDrawInfo wipes the texture paths that a reused item may hold from a sky
        // camera.
        item.sky =
            cam.clearFlags() == CameraClearFlags::Skybox ? CollectSky(cam.backgroundColor()) : SkyDrawInfo{};
        CollectMeshes(cam, item.meshes);
        CollectSprites(cam, item.sprites);
    }
    lighting = CollectLighting();
    CollectUi(ui);
}

}  // namespace engine

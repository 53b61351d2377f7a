/*
 * Keeps a registry of enabled canvases, finds a canvas's root and sorting canvas by walking up the
 * transforms, and fits screen-space roots to the screen. Layout is driven by versions: layout
 * settings raise settingsVersion, and UpdateCanvasesIfChanged compares it, the transform version
 * and the screen size with the stamp left by the last LayOut. A settings or screen change lays out
 * whole trees, other changes just the pending branches. LayOut fits a root before its children,
 * since they are placed within it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"

namespace engine {
namespace {

// Holds raw pointers, so both OnDisable and the destructor must take a canvas out.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// What the last layout saw; a layout runs again once any of it differs.
struct LayoutStamp {
    std::uint64_t transforms = 0;  // Transform::layoutVersion()
    std::uint64_t settings = 0;    // settingsVersion below
    int screenWidth = 0;           // [px]
    int screenHeight = 0;          // [px]
    bool cameraCanvas = false;     // a root camera canvas with a camera: it follows the camera
    // False until a layout has finished, which makes the first UpdateCanvasesIfChanged lay out
    // everything.
    bool valid = false;
};

LayoutStamp lastLayout;
std::uint64_t settingsVersion = 1;

std::function<ICameraProjector*()>& MainCameraProvider() {
    static std::function<ICameraProjector*()> provider;
    return provider;
}

// The nearest enabled canvas strictly above `t`.
Canvas* CanvasAbove(const Transform* t) {
    // Starts at the parent, so a canvas never finds itself. Disabled canvases are passed over, so
    // a nested canvas counts as a root while those above it are disabled.
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        for (const auto& c : p->gameObject()->components()) {
            auto* canvas = ObjectCast<Canvas>(c.get());
            if (canvas && canvas->isActiveAndEnabled()) return canvas;
        }
    }
    return nullptr;
}

// Writes only what differs, so a root already in place is left untouched. Both anchors get the
// same point, which makes the size delta the full size of the rectangle.
void SetIfDifferent(RectTransform* rt, const Vector2& anchor, const Vector2& pivot, const Vector2& size) {
    if (rt->anchorMin() != anchor) rt->SetAnchorMin(anchor);
    if (rt->anchorMax() != anchor) rt->SetAnchorMax(anchor);
    if (rt->pivot() != pivot) rt->SetPivot(pivot);
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
}

// Local scale that gives the wanted world scale under the transform's parent.
Vector3 LocalScaleFor(const Transform* t, float worldScale) {
    Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
    // An axis whose parent scale is practically zero keeps the wanted scale undivided instead of
    // becoming infinite. A world scale of 2 under a parent scale of 4 gives 0.5.
    auto div = [](float s, float p) { return std::fabs(p) > 1e-12f ? s / p : s; };
    return {div(worldScale, parentScale.x), div(worldScale, parentScale.y), div(worldScale, parentScale.z)};
}

}  // namespace

Canvas::~Canvas() {
    // Erasing a canvas that OnDisable has already removed does nothing.
    std::erase(Registry(), this);
    MarkLayoutChanged();
}

void Canvas::OnEnable() {
    InstallUiHooks();
    // Must come before the root is fitted below: UpdateRootTransform does nothing without a
    // RectTransform.
    if (!ObjectCast<RectTransform>(transform())) gameObject()->AddComponent<RectTransform>();
    Registry().push_back(this);
    MarkLayoutChanged();
    if (isRootCanvas()) UpdateRootTransform();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    MarkLayoutChanged();
}

// Lays out nothing itself: the next UpdateCanvasesIfChanged sees the version differ from the stamp
// and lays out whole trees, so many changes in a row cost one layout.
void Canvas::MarkLayoutChanged() {
    ++settingsVersion;
}

const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    // The live registry, not a copy: enabling or disabling a canvas while looping over it
    // invalidates the loop.
    return Registry();
}

void Canvas::SetMainCameraProvider(std::function<ICameraProjector*()> provider) {
    MainCameraProvider() = std::move(provider);
}

RectTransform* Canvas::rectTransform() const {
    return ObjectCast<RectTransform>(transform());
}

bool Canvas::isRootCanvas() const {
    return CanvasAbove(transform()) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Canvas* c = CanvasAbove(transform()); c; c = CanvasAbove(c->transform())) root = c;
    return const_cast<Canvas*>(root);
}

Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    // Climbs until a canvas overrides sorting or none is left above. With A above B above C and
    // only B overriding, C gives B, and A gives itself.
    while (!c->overrideSort) {
        Canvas* above = CanvasAbove(c->transform());
        if (!above) break;
        c = above;
    }
    return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
    // Only the root's scale and scaler count; those of a nested canvas have no effect.
    if (!isRootCanvas()) return rootCanvas()->scaleFactor();
    if (gameObject()) {
        for (const auto& c : gameObject()->components()) {
            auto* scaler = ObjectCast<CanvasScaler>(c.get());
            if (scaler && scaler->enabled())
                return scaler->ComputeScaleFactor(
                    {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
        }
    }
    return scale;
}

float Canvas::referencePixelsPerUnit() const {
    const Canvas* root = rootCanvas();
    if (root->gameObject()) {
        for (const auto& c : root->gameObject()->components()) {
            auto* scaler = ObjectCast<CanvasScaler>(c.get());
            if (scaler && scaler->enabled()) return scaler->referencePixelsPerUnit();
        }
    }
    return root->refPixelsPerUnit;
}

void Canvas::SetScaleFactor(float value) {
    // The negated test refuses NaN as well as zero and negative values; the screen size is divided
    // by this scale.
    if (!(value > 0)) {
        Debug::LogError("[Canvas] scaleFactor must be > 0; ignored");
        return;
    }
    scale = value;
    MarkLayoutChanged();
}

ICameraProjector* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->mode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->camera.get();
        case RenderMode::WorldSpace:
            // The canvas's own camera wins over the provider's. With neither there is no camera,
            // and pixelRect falls back to the whole screen.
            if (ICameraProjector* c = root->camera.get()) return c;
            return MainCameraProvider() ? MainCameraProvider()() : nullptr;
    }
    return nullptr;
}

Rect Canvas::pixelRect() const {
    const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const Canvas* root = rootCanvas();
    if (root->mode != RenderMode::WorldSpace) return screen;
    ICameraProjector* cam = eventCamera();
    const RectTransform* rt = rectTransform();
    if (!cam || !rt) return screen;
    std::array<Vector3, 4> corners;
    rt->GetWorldCorners(corners);
    // The bounds start inverted, so the first corner sets all four. The result is the upright box
    // around the projected corners, so it is larger than a canvas seen tilted.
    float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = Mathf::NegativeInfinity,
          y1 = Mathf::NegativeInfinity;
    for (const Vector3& c : corners) {
        const Vector3 s = cam->WorldToScreenPoint(c);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void Canvas::UpdateRootTransform() {
    RectTransform* rt = rectTransform();
    if (!rt || mode == RenderMode::WorldSpace) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float s = scaleFactor();
    // A 1920x1080 screen at scale 2 gives a rectangle of 960x540 canvas units.
    SetIfDifferent(rt, Vector2::zero(), {0.5f, 0.5f}, {w / s, h / s});

    // Overlay placement: one world unit is one pixel, and the centred pivot sits at the middle of
    // the screen. It also stands when the camera gives no usable plane.
    Vector3 position{w / 2, h / 2, 0};
    Quaternion rotation = Quaternion::identity();
    float worldScale = s;
    if (ICameraProjector* cam = mode == RenderMode::ScreenSpaceCamera ? camera.get() : nullptr) {
        // The plane at planeDistance that exactly fills the view.
        const Vector3 centre = cam->ScreenToWorldPoint({w / 2, h / 2, distance});
        // right and up reach from the centre of the view to its edges, so they measure half its
        // width and height in world units.
        const Vector3 right = cam->ScreenToWorldPoint({w, h / 2, distance}) - centre;
        const Vector3 up = cam->ScreenToWorldPoint({w / 2, h, distance}) - centre;
        const Vector3 forward = Vector3::Cross(right, up);
        // A vector of zero length, as from a collapsed view, gives no direction to rotate to.
        if (right.sqrMagnitude() > 0 && up.sqrMagnitude() > 0 && forward.sqrMagnitude() > 0) {
            position = centre;
            rotation = Quaternion::LookRotation(forward.normalized(), up.normalized());
            // World units per pixel times pixels per canvas unit. On a 1600 pixel wide screen with
            // a half width of 8 and scale 2, this is 8 / 800 * 2 = 0.02; the 800 units of the
            // rectangle then span 16, the full view.
            worldScale = right.magnitude() / (w / 2) * s;
        }
    }
    const Vector3 localScale = LocalScaleFor(rt, worldScale);
    if (rt->localScale() != localScale) rt->SetLocalScale(localScale);
    if (rt->rotation() != rotation) rt->SetRotation(rotation);
    if (rt->position() != position) rt->SetPosition(position);
}

void Canvas::LayOut(bool all) {
    // Walk a copy: laying out may add a RectTransform, which never re-enters here, but stay safe.
    // The outermost walk reuses one buffer, so a steady frame allocates nothing here.
    static std::vector<Canvas*> reused;
    static bool walking = false;
    std::vector<Canvas*> nested;
    std::vector<Canvas*>& canvases = walking ? nested : reused;
    // Only the outermost walk clears the flag and writes the stamp; a stamp from a nested walk
    // would record a layout still in progress.
    const bool outermost = !walking;
    walking = true;
    canvases.assign(Registry().begin(), Registry().end());
    bool cameraCanvas = false;
    for (Canvas* c : canvases) {
        if (!c->IsAlive() || !c->isRootCanvas()) continue;
        RectTransform* rt = c->rectTransform();
        // An overlay canvas's root follows only the screen and the canvas settings, and a change of
        // either lays out everything: in a pass over changed branches an untouched one is done.
        if (!all && rt && c->mode == RenderMode::ScreenSpaceOverlay && !rt->waitsForLayout()) continue;
        c->UpdateRootTransform();
        if (rt) {
            if (all) {
                rt->ForceUpdateRectTransforms();
            } else {
                rt->LayOutPending();
            }
        }
        cameraCanvas = cameraCanvas || (c->mode == RenderMode::ScreenSpaceCamera && c->camera.get());
    }
    if (outermost) {
        walking = false;
        // Stamped after the walk: what the layout itself moved is its own result.
        const Resolution screen = Screen::currentResolution();
        lastLayout = {
            Transform::layoutVersion(), settingsVersion, screen.width, screen.height, cameraCanvas, true};
    }
}

void Canvas::ForceUpdateCanvases() {
    LayOut(true);
}

void Canvas::UpdateCanvasesIfChanged() {
    const Resolution screen = Screen::currentResolution();
    const LayoutStamp& s = lastLayout;
    const bool sameSettings = s.valid && s.settings == settingsVersion && s.screenWidth == screen.width &&
                              s.screenHeight == screen.height;
    // The camera test keeps a camera canvas from taking this exit; with the settings unchanged it
    // then gets the cheaper pass over pending branches.
    if (sameSettings && !s.cameraCanvas && s.transforms == Transform::layoutVersion()) return;
    // A canvas or scaler setting or the screen size reaches every element; otherwise only the
    // branches where an element was made, changed, moved or reparented are visited.
    LayOut(!sameSettings);
}

void Canvas::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    // The fields below are handed over directly, past the setters that would mark the change.
    MarkLayoutChanged();
    r.Field("renderMode", mode);
    r.Field("planeDistance", distance);
    r.Field("sortingOrder", order);
    r.Field("overrideSorting", overrideSort);
    r.Field("scaleFactor", scale);
    r.Field("referencePixelsPerUnit", refPixelsPerUnit);
}

}  // namespace engine

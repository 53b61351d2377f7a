/*
 * Converts points between world, viewport and screen space, builds the matching matrices, and
 * keeps the list of enabled cameras from which the main one is chosen. World points become
 * viewport points through the transform's pose and HalfExtents, and pixelRect then places those on
 * the screen; the reverse path undoes the same steps. The setters keep the lens values in ranges
 * that the divisions rely on, and Reflect restores those ranges after loading. OnEnable and
 * OnDisable maintain the shared list, whose order decides between several cameras tagged as main.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// The list is created on first use and doesn't own its cameras, so a camera has to leave it before
// its memory goes.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Clip-space w this close to 0 (a point in the camera's plane) would divide by zero.
constexpr float kMinW = 1e-6f;

}  // namespace

Camera::~Camera() {
    auto& list = Enabled();
    // This repeats the removal in OnDisable so that no dangling pointer stays if the camera is
    // destroyed while still listed. It does nothing when the camera is absent.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    // The tag is tested on every call, so a changed tag takes effect at once, at the cost of a
    // walk through the list.
    for (Camera* c : Enabled())
        if (c->gameObject() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    // This is the live list, not a copy: enabling or disabling a camera while looping over it can
    // invalidate the iterators.
    return Enabled();
}

void Camera::OnEnable() {
    // World-space canvases without a camera see pointers through the main camera.
    static const bool providerInstalled = [] {
        // Installed once, by the first camera enabled. The provider looks up main() each time it
        // is called, so it follows later changes of the main camera.
        Canvas::SetMainCameraProvider([]() -> ICameraProjector* { return Camera::main(); });
        return true;
    }();
    (void)providerInstalled;
    auto& list = Enabled();
    // A repeated enable must not add a second entry, which would count the camera twice in
    // allCameras.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::SetFieldOfView(float degrees) {
    // At 0 degrees the half extents would be zero and WorldToViewportPoint would divide by them;
    // towards 180 the tangent grows without limit.
    fov = Mathf::Clamp(degrees, 1.0f, 179.0f);
}

void Camera::SetNearClipPlane(float value) {
    nearPlane = value > 0.01f ? value : 0.01f;
    // The near plane pushes the far plane ahead of it: near 5 with far 3 moves far to 5.01.
    if (farPlane <= nearPlane) farPlane = nearPlane + 0.01f;
}

void Camera::SetFarClipPlane(float value) {
    // The far plane gives way to the near plane instead of moving it: with near 0.3, asking for
    // 0.1 gives 0.31.
    farPlane = value > nearPlane ? value : nearPlane + 0.01f;
}

void Camera::SetOrthographicSize(float value) {
    orthoSize = value > 0.01f ? value : 0.01f;
}

float Camera::aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    const Rect r = pixelRect();
    // An empty rect, as with a screen of zero height, counts as square.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float value) {
    // 0 means no override in aspectOverride, so zero and negative values are ignored and the
    // previous setting stays.
    if (value > 0) aspectOverride = value;
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Clamp the normalised rect to the screen, as a viewport never reaches outside it.
    const float x0 = Mathf::Clamp01(viewport.x), y0 = Mathf::Clamp01(viewport.y);
    // Edges are clamped rather than the width, so an overhanging part is cut off. On a screen 1920
    // wide, x -0.25 with width 0.5 runs from 0 to 0.25 and gives 480 pixels, not 960.
    const float x1 = Mathf::Clamp01(viewport.x + viewport.width),
                y1 = Mathf::Clamp01(viewport.y + viewport.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    // Rounding keeps a product that falls just below a whole pixel from losing that pixel, as
    // truncation would.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

Matrix4x4 Camera::projectionMatrix() const {
    if (ortho) {
        const float a = aspect();
        // orthoSize is half the height, so size 5 at aspect 2 spans -10..10 across and -5..5 up.
        return Matrix4x4::Ortho(-orthoSize * a, orthoSize * a, -orthoSize, orthoSize, nearPlane, farPlane);
    }
    return Matrix4x4::Perspective(fov, aspect(), nearPlane, farPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // View space looks down -z: flip z after the inverse of the unscaled pose.
    const Transform* t = transform();
    // Without a transform the camera counts as sitting at the origin and looking along +z. The
    // point conversions below use the same fallback and so agree with this matrix.
    const Vector3 p = t ? t->position() : Vector3::zero();
    const Quaternion q = t ? t->rotation() : Quaternion::identity();
    const Matrix4x4 worldToLocal = Matrix4x4::TRS(p, q, Vector3::one()).inverse();
    return Matrix4x4::Scale({1, 1, -1}) * worldToLocal;
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return worldToCameraMatrix().inverse();
}

void Camera::HalfExtents(float& halfWidth, float& halfHeight) const {
    // The field of view is vertical, so height comes first and width follows from the aspect. 60
    // degrees gives tan(30) = 0.577. Perspective callers must still multiply by depth;
    // orthographic ones must not.
    halfHeight = ortho ? orthoSize : std::tan(fov * 0.5f * Mathf::Deg2Rad);
    halfWidth = halfHeight * aspect();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    // Camera-local coordinates (x right, y up, z forward), then the projection by hand: the same
    // result as projectionMatrix * worldToCameraMatrix, without losing precision far away.
    const Transform* t = transform();
    const Vector3 p = t ? t->position() : Vector3::zero();
    const Quaternion q = t ? t->rotation() : Quaternion::identity();
    const Vector3 local = Quaternion::Inverse(q) * (worldPoint - p);
    float hw, hh;
    HalfExtents(hw, hh);
    float x, y;
    if (ortho) {
        x = local.x / hw;
        y = local.y / hh;
    } else {
        float w = local.z;
        // Keeping the sign preserves the mirroring of points behind the camera. Only the divisor
        // is replaced; the returned z stays exact.
        if (std::fabs(w) < kMinW) w = w < 0 ? -kMinW : kMinW;
        x = local.x / (w * hw);
        y = local.y / (w * hh);
    }
    // Maps -1..1 to 0..1 and returns z as distance, so ViewportToWorldPoint can take the result
    // back. At 90 degrees and aspect 1, local (1, 0, 2) gives x = 1 / 2 = 0.5 and viewport x 0.75.
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPoint) const {
    const Transform* t = transform();
    const Vector3 p = t ? t->position() : Vector3::zero();
    const Quaternion q = t ? t->rotation() : Quaternion::identity();
    float hw, hh;
    HalfExtents(hw, hh);
    const float nx = viewportPoint.x * 2 - 1, ny = viewportPoint.y * 2 - 1, z = viewportPoint.z;
    // In perspective the offset grows with z, so z = 0 puts every viewport point at the camera's
    // position. Orthographic offsets don't depend on depth.
    const Vector3 local = ortho ? Vector3{nx * hw, ny * hh, z} : Vector3{nx * hw * z, ny * hh * z, z};
    return p + q * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPoint) const {
    const Rect r = pixelRect();
    // Screen points count from the screen's corner, not the camera's, so the rect's origin is
    // taken off first. For the right half of a 1920 screen, pixel 1440 gives (1440 - 960) / 960 =
    // 0.5. An empty rect gives 0 instead of dividing by zero.
    return {r.width > 0 ? (screenPoint.x - r.x) / r.width : 0,
            r.height > 0 ? (screenPoint.y - r.y) / r.height : 0, screenPoint.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewportPoint) const {
    const Rect r = pixelRect();
    return {r.x + viewportPoint.x * r.width, r.y + viewportPoint.y * r.height, viewportPoint.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

Ray Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
    // The incoming z is ignored, as the ray starts on the near plane.
    const Vector3 onNear = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, nearPlane});
    if (ortho) {
        const Transform* t = transform();
        return Ray(onNear, t ? t->forward() : Vector3::forward());
    }
    const Transform* t = transform();
    const Vector3 eye = t ? t->position() : Vector3::zero();
    // The near plane is kept above zero, so this difference has a length and gives a direction.
    return Ray(onNear, onNear - eye);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

void Camera::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("fieldOfView", fov);
    r.Field("nearClipPlane", nearPlane);
    r.Field("farClipPlane", farPlane);
    r.Field("orthographic", ortho);
    r.Field("orthographicSize", orthoSize);
    r.Field("depth", drawDepth);
    r.Field("cullingMask", mask);
    r.Field("clearFlags", clear);
    r.Field("backgroundColor", background);
    // The rect is passed as a Vector4 and copied back to viewport only when reading.
    Vector4 area{viewport.x, viewport.y, viewport.width, viewport.height};
    r.Field("rect", area);
    if (r.IsReading()) {
        viewport = Rect(area.x, area.y, area.z, area.w);
        // Fields are read straight into the members, past the setters, so their limits are applied
        // again here. The negated comparisons also replace NaN, and near is settled before far
        // because far is checked against it.
        fov = Mathf::Clamp(fov, 1.0f, 179.0f);
        if (!(nearPlane > 0.01f)) nearPlane = 0.01f;
        if (!(farPlane > nearPlane)) farPlane = nearPlane + 0.01f;
        if (!(orthoSize > 0.01f)) orthoSize = 0.01f;
    }
}

}  // namespace engine

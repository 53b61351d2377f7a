// The camera component: how the world is projected to the screen (perspective or orthographic),
// the conversions between world, viewport and screen points, and the main camera lookup.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Ray.h"
#include "engine/ui/ICameraProjector.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Conventions: the camera looks along its transform's forward (+z), up is its transform's up; its
// scale is ignored. Screen points are pixels with the origin at the bottom-left of the screen
// (engine::Screen) and z the distance in front of the camera along its view axis [m]; viewport
// points are 0..1 across the camera's rect(). Points behind the camera still project (mirrored
// through the centre), as the engines do; nothing here is clipped.
//
// The matrices follow the OpenGL convention (Matrix4x4::Perspective): worldToCameraMatrix maps to
// a view space looking down -z, projectionMatrix to clip space with z in -1..1.
class Camera : public Behaviour, public ICameraProjector {
public:
    ENGINE_OBJECT_TYPE(Camera, Behaviour)

    Camera() = default;
    ~Camera() override;

    // The first enabled camera, on an active object, tagged "MainCamera" (in the order the
    // cameras were enabled); null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView() const { return fov; }  // vertical [degrees]
    void SetFieldOfView(float degrees);        // clamped to 1..179
    float nearClipPlane() const { return nearPlane; }
    void SetNearClipPlane(float value);  // [m], > 0 (smaller values become 0.01)
    float farClipPlane() const { return farPlane; }
    void SetFarClipPlane(float value);  // [m], kept beyond the near plane
    bool orthographic() const { return ortho; }
    void SetOrthographic(bool value) { ortho = value; }
    float orthographicSize() const { return orthoSize; }  // half the view height [m]
    void SetOrthographicSize(float value);                // > 0 (smaller values become 0.01)

    // Width over height of the pixel rect, unless set; ResetAspect returns to the screen's.
    float aspect() const;
    void SetAspect(float value);  // > 0
    void ResetAspect() { aspectOverride = 0; }

    // Draw order between cameras: lower depth draws first (so higher depth is on top).
    float depth() const { return drawDepth; }
    void SetDepth(float value) { drawDepth = value; }
    // Layers this camera draws (bit per layer); everything by default.
    int cullingMask() const { return mask; }
    void SetCullingMask(int value) { mask = value; }
    CameraClearFlags clearFlags() const { return clear; }
    void SetClearFlags(CameraClearFlags value) { clear = value; }
    Color backgroundColor() const { return background; }
    void SetBackgroundColor(const Color& value) { background = value; }

    // The viewport, normalised (0, 0, 1, 1 is the whole screen), and the same in pixels.
    Rect rect() const { return viewport; }
    void SetRect(const Rect& value) { viewport = value; }
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const override;
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const override;
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
    // A ray from the near plane through the point: from the camera's position outward for a
    // perspective camera, along forward for an orthographic one.
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    // Half the view's width and height at 1 m in front (perspective) or in total (orthographic).
    void HalfExtents(float& halfWidth, float& halfHeight) const;

    float fov = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;
    bool ortho = false;
    float orthoSize = 5;
    float aspectOverride = 0;  // 0: from the pixel rect
    float drawDepth = 0;
    int mask = -1;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background{0.192f, 0.302f, 0.475f, 0};
    Rect viewport{0, 0, 1, 1};
};

}  // namespace engine

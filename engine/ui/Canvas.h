// The root of a UI tree: how its rectangle maps to the screen or the world, its draw order
// among canvases, and its scale factor.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/ui/ICameraProjector.h"

namespace engine {

class RectTransform;

enum class RenderMode {
    ScreenSpaceOverlay,  // drawn over everything; world space is screen pixels
    ScreenSpaceCamera,   // a plane `planeDistance` in front of worldCamera, filling the view
    WorldSpace           // a rectangle in the scene, placed by its own transform
};

// A root canvas in a screen-space mode drives its own RectTransform every UI update: its
// rectangle is the screen size divided by the scale factor (from a CanvasScaler on the same
// object when one is enabled, else scaleFactor()). A ScreenSpaceCamera canvas without a camera
// behaves as an overlay. A canvas inside another one is laid out by its parent and shares its
// draw order, unless overrideSorting gives it its own sortingOrder.
//
// Screen size comes from engine::Screen (core), set by the window backend or a test. A canvas on
// an object without a RectTransform gets one when it is enabled.
class Canvas : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Canvas, Behaviour)

    Canvas() = default;
    ~Canvas() override;

    RenderMode renderMode() const { return mode; }
    void SetRenderMode(RenderMode value) {
        mode = value;
        MarkLayoutChanged();
    }
    // Camera of ScreenSpaceCamera and WorldSpace canvases (a component implementing the
    // projector, normally the render module's Camera).
    ICameraProjector* worldCamera() const { return camera.get(); }
    void SetWorldCamera(ICameraProjector* value) {
        camera = value;
        MarkLayoutChanged();
    }
    float planeDistance() const { return distance; }
    void SetPlaneDistance(float value) {  // [m] in front of the camera, > 0
        distance = value;
        MarkLayoutChanged();
    }

    int sortingOrder() const { return order; }
    void SetSortingOrder(int value) { order = value; }
    bool overrideSorting() const { return overrideSort; }
    void SetOverrideSorting(bool value) { overrideSort = value; }

    // Screen pixels per canvas unit of a root screen-space canvas; a CanvasScaler overrides it.
    float scaleFactor() const;
    void SetScaleFactor(float value);  // > 0; other values are logged and ignored
    // Sprite pixels per canvas unit at native size; a CanvasScaler on the root canvas overrides it.
    float referencePixelsPerUnit() const;
    void SetReferencePixelsPerUnit(float value) { refPixelsPerUnit = value; }

    bool isRootCanvas() const;
    // The outermost enabled canvas above (or this one).
    Canvas* rootCanvas() const;
    // The canvas whose draw order this one follows (itself when root or overriding sorting).
    Canvas* sortingCanvas() const;
    // The camera pointer events on this canvas are seen through: none for overlays (and camera
    // canvases without a camera); the world camera otherwise, else the main camera provider's.
    ICameraProjector* eventCamera() const;
    // The screen area the canvas covers [px] (the whole screen for screen-space canvases).
    Rect pixelRect() const;

    RectTransform* rectTransform() const;

    // Enabled canvases active in the hierarchy, in the order they were enabled.
    static const std::vector<Canvas*>& ActiveCanvases();
    // Updates every root canvas's rectangle from the screen and lays out all UI trees now (the
    // UI does this itself every frame before pointer events and before rendering).
    static void ForceUpdateCanvases();
    // The same, skipped when nothing the layout reads has changed since the last layout: no UI
    // element made, changed, moved or reparented, no canvas or scaler setting and no screen size
    // (a camera canvas with a camera is placed every time, its camera may have moved). Without a
    // setting or screen change only the branches with a changed element are laid out. The UI's
    // own passes of the frame use this.
    static void UpdateCanvasesIfChanged();
    // Canvas and scaler settings call this so the next UpdateCanvasesIfChanged lays out.
    static void MarkLayoutChanged();
    // The camera world-space canvases fall back to when they have none (the render module
    // installs the main camera's lookup); empty by default.
    static void SetMainCameraProvider(std::function<ICameraProjector*()> provider);

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

private:
    void UpdateRootTransform();
    // Lays out every root canvas: all of each tree, or only the branches with a change in them.
    static void LayOut(bool all);

    RenderMode mode = RenderMode::ScreenSpaceOverlay;
    Ref<ICameraProjector> camera;
    float distance = 100;
    int order = 0;
    bool overrideSort = false;
    float scale = 1;
    float refPixelsPerUnit = 100;
};

}  // namespace engine

// The base of everything the UI draws (images, texts): colour, whether pointers hit it, the
// renderer tint with its cross-fades, and the hit test against its rectangle.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasRenderer.h"

namespace engine {

class Canvas;
class ICameraProjector;
class RectTransform;

// Graphics are drawn in hierarchy order within their canvas (parents before children, earlier
// siblings before later ones), so the later one covers the earlier one and is hit first.
class Graphic : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Graphic, Behaviour)

    Graphic() = default;
    ~Graphic() override;

    const Color& color() const { return colorValue; }
    virtual void SetColor(const Color& value) { colorValue = value; }
    // Whether pointer events can hit this graphic (on by default).
    bool raycastTarget() const { return raycastTargetValue; }
    void SetRaycastTarget(bool value) { raycastTargetValue = value; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas at or above this object; nullptr when none (then it is neither
    // drawn nor hit).
    Canvas* canvas() const;
    CanvasRenderer& canvasRenderer() { return renderer; }
    const CanvasRenderer& canvasRenderer() const { return renderer; }

    // What the renderer draws: colour times the renderer tint, alpha also times the alpha of
    // the enclosing canvas groups.
    Color drawColor() const;

    // True when the screen point is inside the rectangle and no raycast filter (canvas group,
    // mask, ...) on this object or above refuses it.
    virtual bool Raycast(Vector2 screenPoint, ICameraProjector* eventCamera) const;

    // Sizes the rectangle to the content's natural size (images: the sprite); no-op by default.
    virtual void SetNativeSize() {}

    // Animates the renderer tint to `target` over `duration` seconds (0: at once); real time
    // when ignoreTimeScale, else game time. useAlpha / useRGB choose which channels move. A new
    // fade replaces the running one.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isCrossFading() const { return fade.active; }

    void OnDisable() override;
    void Reflect(Reflector& r) override;

    // Advances every running cross-fade (the UI's tween phases call this).
    static void AdvanceCrossFades(float gameDeltaTime, float realDeltaTime);

private:
    struct Fade {
        Color from;
        Color to;
        float duration = 0;
        float elapsed = 0;
        bool ignoreTimeScale = true;
        bool active = false;
    };
    bool AdvanceFade(float deltaTime);

    Color colorValue = Color::white();
    bool raycastTargetValue = true;
    CanvasRenderer renderer;
    Fade fade;
};

}  // namespace engine

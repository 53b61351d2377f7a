// Sets the scale factor of the canvas on its object from the screen size, so that a layout
// authored for a reference resolution fits other screens.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace engine {

class CanvasScaler : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(CanvasScaler, Behaviour)

    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return scaleMode; }
    void SetUiScaleMode(ScaleMode value) {
        scaleMode = value;
        Changed();
    }
    // ConstantPixelSize: screen pixels per canvas unit, > 0.
    float scaleFactor() const { return constantScale; }
    void SetScaleFactor(float value);
    // ScaleWithScreenSize: the resolution the layout was made for [px], both > 0.
    Vector2 referenceResolution() const { return reference; }
    void SetReferenceResolution(Vector2 value);
    ScreenMatchMode screenMatchMode() const { return matchMode; }
    void SetScreenMatchMode(ScreenMatchMode value) {
        matchMode = value;
        Changed();
    }
    // 0: scale by width, 1: by height, in between: blended logarithmically; clamped to 0..1.
    float matchWidthOrHeight() const { return match; }
    void SetMatchWidthOrHeight(float value);
    // ConstantPhysicalSize: the screen's dots per inch and the sprites' (both > 0).
    float physicalDpi() const { return screenDpi; }
    void SetPhysicalDpi(float value) {
        screenDpi = value;
        Changed();
    }
    float defaultSpriteDPI() const { return spriteDpi; }
    void SetDefaultSpriteDPI(float value) {
        spriteDpi = value;
        Changed();
    }
    float referencePixelsPerUnit() const { return refPixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) {
        refPixelsPerUnit = value;
        Changed();
    }

    // The scale factor for a screen of this size [px].
    float ComputeScaleFactor(Vector2 screenSize) const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The canvas lays out again at its next UI pass.
    void Changed();

    ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
    float constantScale = 1;
    Vector2 reference{800, 600};
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 0;
    float screenDpi = 96;
    float spriteDpi = 96;
    float refPixelsPerUnit = 100;
};

}  // namespace engine

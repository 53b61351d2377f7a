// A sprite (or a plain colour) drawn in a rectangle, optionally filled only in part: progress
// bars, icons, backgrounds.
#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

class Image : public Graphic {
public:
    ENGINE_OBJECT_TYPE(Image, Graphic)

    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Values of fillOrigin per method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
    enum class Origin180 { Bottom, Left, Top, Right };
    enum class Origin360 { Bottom, Right, Top, Left };

    Image() = default;
    ~Image() override;

    // None: the rectangle is filled with the colour.
    const std::shared_ptr<Sprite>& sprite() const { return spriteValue; }
    void SetSprite(std::shared_ptr<Sprite> value) { spriteValue = std::move(value); }
    // Shown instead of sprite while set (selectable sprite swaps).
    const std::shared_ptr<Sprite>& overrideSprite() const;
    void SetOverrideSprite(std::shared_ptr<Sprite> value) { overrideValue = std::move(value); }

    Type type() const { return typeValue; }
    void SetType(Type value) { typeValue = value; }
    // Keep the sprite's aspect inside the rectangle (Simple and Filled).
    bool preserveAspect() const { return preserveAspectValue; }
    void SetPreserveAspect(bool value) { preserveAspectValue = value; }
    bool fillCenter() const { return fillCenterValue; }
    void SetFillCenter(bool value) { fillCenterValue = value; }

    // The visible part of a Filled image, 0..1 (other values are clamped).
    float fillAmount() const { return fillAmountValue; }
    void SetFillAmount(float value);
    FillMethod fillMethod() const { return fillMethodValue; }
    // Resets fillOrigin to 0 when the method changes, as the origins differ per method.
    void SetFillMethod(FillMethod value);
    // One of the Origin* enumerations of the fill method, as an integer.
    int fillOrigin() const { return fillOriginValue; }
    void SetFillOrigin(int value);
    // Radial fills: direction of growth.
    bool fillClockwise() const { return fillClockwiseValue; }
    void SetFillClockwise(bool value) { fillClockwiseValue = value; }

    // Sprite pixels per canvas unit (the sprite's density over the canvas's reference one).
    float pixelsPerUnit() const;

    // Makes the rectangle the sprite's size (anchors collapsed to anchorMin); nothing without a
    // sprite.
    void SetNativeSize() override;

    // Where the sprite is drawn in the rectangle's local space: the whole rect, or with
    // preserveAspect the largest centred part of the sprite's aspect.
    Rect drawingRect() const;
    // The part of drawingRect() a Horizontal or Vertical fill shows (the whole drawing rect for
    // other types and for radial fills, whose angle the renderer cuts).
    Rect filledRect() const;

    void Reflect(Reflector& r) override;

private:
    std::shared_ptr<Sprite> spriteValue;
    std::shared_ptr<Sprite> overrideValue;
    Type typeValue = Type::Simple;
    bool preserveAspectValue = false;
    bool fillCenterValue = true;
    float fillAmountValue = 1;
    FillMethod fillMethodValue = FillMethod::Radial360;
    int fillOriginValue = 0;
    bool fillClockwiseValue = true;
};

}  // namespace engine

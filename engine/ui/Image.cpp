/*
 * Works out which sprite an image shows, its native size, and the rectangle its sprite or partial
 * fill covers. Geometry is recomputed on each call from the RectTransform and the override-or-own
 * sprite, so nothing here has to be invalidated. filledRect() narrows drawingRect(), which may
 * itself have been narrowed to the sprite's aspect. Set the fill method before the origin, because
 * changing the method zeroes the origin.
 */
#include "engine/ui/Image.h"

#include "engine/assets/Reflector.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

Image::~Image() = default;

const std::shared_ptr<Sprite>& Image::overrideSprite() const {
    return overrideValue ? overrideValue : spriteValue;
}

void Image::SetFillAmount(float value) {
    fillAmountValue = Mathf::Clamp01(value);
}

void Image::SetFillMethod(FillMethod value) {
    if (fillMethodValue == value) return;
    fillMethodValue = value;
    fillOriginValue = 0;
}

void Image::SetFillOrigin(int value) {
    int count = 4;
    if (fillMethodValue == FillMethod::Horizontal || fillMethodValue == FillMethod::Vertical) count = 2;
    // An origin the current method lacks falls back to 0: 3 is kept for a radial fill but becomes
    // 0 for Horizontal.
    fillOriginValue = value >= 0 && value < count ? value : 0;
}

float Image::pixelsPerUnit() const {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    float spritePpu = s ? s->pixelsPerUnit() : 100;
    float reference = 100;
    if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
    // A sprite of 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
    // span 32 canvas units. A reference of zero or less is replaced by 100 to avoid the division.
    return reference > 0 ? spritePpu / reference : spritePpu / 100;
}

void Image::SetNativeSize() {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    const float ppu = pixelsPerUnit();
    if (!(ppu > 0)) return;
    // With both anchors at one point the parent's size adds nothing, so sizeDelta alone is the
    // size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({s->rect().width / ppu, s->rect().height / ppu});
}

Rect Image::drawingRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return Rect{};
    Rect r = rt->rect();
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!preserveAspectValue || !s || (typeValue != Type::Simple && typeValue != Type::Filled)) return r;
    const Rect& sr = s->rect();
    if (!(sr.width > 0) || !(sr.height > 0) || !(r.width > 0) || !(r.height > 0)) return r;
    const float spriteRatio = sr.width / sr.height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rt->pivot();
    // A sprite wider than the rectangle keeps the full width and loses height; otherwise the
    // reverse. The pivot shares out the spare room: a 200x100 sprite in a 100x100 rectangle gets
    // height 50, and pivot.y 0.5 raises it by 25, while pivot.y 0 leaves it at the bottom.
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

Rect Image::filledRect() const {
    Rect r = drawingRect();
    if (typeValue != Type::Filled) return r;
    if (fillMethodValue == FillMethod::Horizontal) {
        const float w = r.width * fillAmountValue;
        // Filling from the right moves the left edge: width 200 at amount 0.25 leaves 50, shifted
        // by 150.
        if (fillOriginValue == static_cast<int>(OriginHorizontal::Right)) r.x += r.width - w;
        r.width = w;
    } else if (fillMethodValue == FillMethod::Vertical) {
        const float h = r.height * fillAmountValue;
        if (fillOriginValue == static_cast<int>(OriginVertical::Top)) r.y += r.height - h;
        r.height = h;
    }
    return r;
}

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r.Field("sprite", spriteValue);
    r.Field("type", typeValue);
    r.Field("preserveAspect", preserveAspectValue);
    r.Field("fillCenter", fillCenterValue);
    r.Field("fillMethod", fillMethodValue);
    r.Field("fillAmount", fillAmountValue);
    r.Field("fillClockwise", fillClockwiseValue);
    r.Field("fillOrigin", fillOriginValue);
    // Reading writes the fields directly, past the setters, so their ranges are enforced here,
    // once fillMethod is known.
    if (r.IsReading()) {
        fillAmountValue = Mathf::Clamp01(fillAmountValue);
        SetFillOrigin(fillOriginValue);
    }
}

}  // namespace engine

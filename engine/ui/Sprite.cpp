/*
 * Builds sprites in code or from reflected data; either way a pixel density that is not above zero
 * becomes 100.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Reflector.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::string texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texturePath = std::move(texture);
    sprite->region = rect;
    sprite->pivotValue = pivot;
    sprite->ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return sprite;
}

void Sprite::Reflect(Reflector& r) {
    ScriptableObject::Reflect(r);
    r.Field("texture", texturePath);
    Vector4 area{region.x, region.y, region.width, region.height};
    r.Field("rect", area);
    // The rect travels as a Vector4, so it is copied back only when reading.
    if (r.IsReading()) region = Rect(area.x, area.y, area.z, area.w);
    r.Field("pivot", pivotValue);
    r.Field("pixelsPerUnit", ppu);
    r.Field("border", borderValue);
    // Written as a negated test so that NaN is replaced too.
    if (r.IsReading() && !(ppu > 0)) ppu = 100;
}

}  // namespace engine

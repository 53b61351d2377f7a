/*
 * Works out how large a sprite's quad is in the world and a box that holds it at any orientation.
 * The box is built from the scaled size, so changes to size, sprite or scale show in both on the
 * next call.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

namespace engine {

Vector2 SpriteRenderer::worldSize() const {
    Vector2 s = size;
    // One component at or below zero drops both: a 128 x 64 rect at 100 pixels per unit gives 1.28
    // x 0.64.
    if (s.x <= 0 || s.y <= 0) {
        if (spriteAsset && spriteAsset->pixelsPerUnit() > 0)
            s = {spriteAsset->rect().width / spriteAsset->pixelsPerUnit(),
                 spriteAsset->rect().height / spriteAsset->pixelsPerUnit()};
        else
            s = {1, 1};
    }
    if (const Transform* t = transform()) {
        const Vector3 scale = t->lossyScale();
        // A mirrored object has negative scale, but a size must stay positive.
        s.x *= std::fabs(scale.x);
        s.y *= std::fabs(scale.y);
    }
    return s;
}

Bounds SpriteRenderer::bounds() const {
    const Vector2 s = worldSize();
    // Facing any camera, the quad stays within a sphere of its half diagonal.
    const float r = std::sqrt(s.x * s.x + s.y * s.y) / 2;
    const Vector3 centre = transform() ? transform()->position() : Vector3::zero();
    return Bounds(centre, Vector3(2 * r, 2 * r, 2 * r));
}

void SpriteRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r.Field("sprite", spriteAsset);
    r.Field("color", tint);
    r.Field("faceCamera", faceCamera);
    r.Field("flipX", flipX);
    r.Field("flipY", flipY);
    r.Field("size", size);
}

}  // namespace engine

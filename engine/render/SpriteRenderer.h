// Draws a sprite as a textured quad in the world: facing the camera (a billboard) or lying in the
// object's own plane, tinted by a colour whose alpha fades it. Drawn by the window's renderer; the
// headless build only gathers it into the frame's draw list.
#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    ENGINE_OBJECT_TYPE(SpriteRenderer, Renderer)

    SpriteRenderer() = default;

    Sprite* sprite() const { return spriteAsset.get(); }
    void SetSprite(std::shared_ptr<Sprite> value) { spriteAsset = std::move(value); }
    // Multiplies the sprite's pixels; alpha 0 is invisible.
    const Color& color() const { return tint; }
    void SetColor(const Color& value) { tint = value; }

    bool faceCamera = true;  // turn towards each camera; else lie in the object's XY plane
    bool flipX = false;
    bool flipY = false;
    // The quad's size [world units] before the object's scale; (0, 0): the sprite's rect over its
    // pixels per unit (a 1 x 1 quad without a sprite).
    Vector2 size;

    // The quad's size in world units, the object's scale applied.
    Vector2 worldSize() const;
    Bounds bounds() const override;
    void Reflect(Reflector& r) override;

private:
    std::shared_ptr<Sprite> spriteAsset;
    Color tint = Color::white();
};

}  // namespace engine

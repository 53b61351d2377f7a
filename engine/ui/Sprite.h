// A picture for the UI: a region of a texture file with its pivot and pixel density. The render
// module loads the texture; the UI needs only the sizes (native size, aspect).
#pragma once

#include <memory>
#include <string>

#include "engine/assets/ScriptableObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

// As a data asset ({"class": "Sprite", ...}) its fields are "texture", "rect" ([x, y, width,
// height]), "pivot", "pixelsPerUnit" and "border".
class Sprite : public ScriptableObject {
public:
    Sprite() = default;

    static std::shared_ptr<Sprite> Create(std::string texture, const Rect& rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);

    // The texture file, relative to the resources folder.
    const std::string& texture() const { return texturePath; }
    // The region of the texture [px].
    const Rect& rect() const { return region; }
    // Normalised within rect.
    Vector2 pivot() const { return pivotValue; }
    // Texture pixels per world unit, > 0.
    float pixelsPerUnit() const { return ppu; }
    // Nine-slice borders [px]: left, bottom, right, top.
    Vector4 border() const { return borderValue; }

    void Reflect(Reflector& r) override;

private:
    std::string texturePath;
    Rect region{0, 0, 100, 100};
    Vector2 pivotValue{0.5f, 0.5f};
    float ppu = 100;
    Vector4 borderValue;
};

}  // namespace engine

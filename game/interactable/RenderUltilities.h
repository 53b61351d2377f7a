// Transparency of drawn objects: replaces the alpha of a named colour property on materials.
#pragma once

#include <string_view>

namespace engine {
class Material;
class Renderer;
}  // namespace engine

class RenderUltilities {
public:
    // On every material of the renderer, in slot order (the renderer's own copies, so other
    // users of the shared material are not touched). Nothing for a null renderer.
    static void SetAlpha(engine::Renderer* renderer, std::string_view colorName, float alpha);
    // Reads the colour property and writes it back with only its alpha replaced. A material
    // without the property gets it, as a clear colour with that alpha.
    static void SetAlpha(engine::Material* material, std::string_view colorName, float alpha);
};

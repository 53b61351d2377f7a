/*
 * Changes transparency by reading a whole colour and writing it back; null materials are skipped.
 */
#include "game/interactable/RenderUltilities.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

void RenderUltilities::SetAlpha(engine::Renderer* renderer, std::string_view colorName, float alpha) {
    if (renderer == nullptr) return;
    for (const auto& material : renderer->materials()) SetAlpha(material.get(), colorName, alpha);
}

void RenderUltilities::SetAlpha(engine::Material* material, std::string_view colorName, float alpha) {
    if (material == nullptr) return;
    engine::Color color = material->GetColor(colorName);
    // With alpha 0.3, (1, 0.5, 0, 1) becomes (1, 0.5, 0, 0.3).
    color.a = alpha;
    material->SetColor(colorName, color);
}

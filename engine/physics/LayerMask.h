// Layers 0..31 by name and the 32-bit layer masks that queries and the collision matrix use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/assets/Reflector.h"

namespace engine {

// A set of layers, one bit per layer (bit i = layer i). Converts to and from int, so masks are
// written as plain integers (`LayerMask m = 1 << 4;`, `Physics::Raycast(..., m)`).
//
// Built-in layers: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI". The
// other layers (3, 6..31) are game layers, named by content or code with SetLayerName. Game layer
// names are cleared with the physics settings when the loop resets.
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;
    static constexpr int kIgnoreRaycastLayer = 2;  // built in, never renamed

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view layerName);
    // The layer's name; "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names are skipped.
    template <class... Names>
    static int GetMask(const Names&... layerNames) {
        const std::string_view names[] = {std::string_view(layerNames)..., std::string_view()};
        return GetMaskOf(names, sizeof...(Names));
    }
    static int GetMaskOf(const std::string_view* layerNames, std::size_t count);

    // Names a game layer (3, 6..31); "" clears it. Built-in layers, out-of-range layers and a name
    // already used by another layer are refused with an error line; the result says whether the
    // name was set.
    static bool SetLayerName(int layer, std::string_view layerName);
};

// Layer masks are written as their integer.
template <>
struct FieldTraits<LayerMask> {
    static void Visit(Reflector& r, LayerMask& mask) { r.Value(mask.value); }
};

}  // namespace engine

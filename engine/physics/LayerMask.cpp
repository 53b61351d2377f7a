/*
 * Translates between layer names, indices and bit masks through one table shared by every function
 * here. An empty entry means an unnamed layer. SetLayerName protects the built-in entries and
 * refuses a name held by another layer, which keeps name lookups unambiguous.
 */
#include "engine/physics/LayerMask.h"

#include <cstdint>
#include <string>

#include "engine/core/Debug.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {
namespace {

// Index 3 is not in the set, so a game may name it.
bool IsBuiltIn(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

std::string* Names() {
    // Built on the first call, so it is ready whichever function is used first.
    static std::string names[LayerMask::kLayerCount] = {"Default", "TransparentFX", "Ignore Raycast",
                                                        "",        "Water",         "UI"};
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
    // Without this check an empty name would match the first unnamed layer.
    if (layerName.empty()) return -1;
    const std::string* names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[i] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return std::string();
    return Names()[layer];
}

int LayerMask::GetMaskOf(const std::string_view* layerNames, std::size_t count) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int layer = NameToLayer(layerNames[i]);
        // Unknown names add no bit: "UI" plus an unknown name gives 1 << 5 = 32. Layer 31 sets the
        // top bit, hence the unsigned arithmetic.
        if (layer >= 0) mask |= 1u << static_cast<unsigned>(layer);
    }
    return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string_view layerName) {
    detail::PhysicsWorld::Get();  // its reset hook clears game layer names
    if (layer < 0 || layer >= kLayerCount || IsBuiltIn(layer)) {
        Debug::LogError("[Physics] layer " + std::to_string(layer) +
                        " cannot be named (built-in or out of 0..31)");
        return false;
    }
    // An empty name gives -1 here, so several layers can be unnamed; giving a layer its present
    // name again also passes.
    const int existing = NameToLayer(layerName);
    if (existing >= 0 && existing != layer) {
        Debug::LogError("[Physics] layer name \"" + std::string(layerName) + "\" is already layer " +
                        std::to_string(existing));
        return false;
    }
    Names()[layer] = std::string(layerName);
    return true;
}

namespace detail {
void ResetGameLayerNames() {
    std::string* names = Names();
    for (int i = 0; i < LayerMask::kLayerCount; ++i)
        if (!IsBuiltIn(i)) names[i].clear();
}
}  // namespace detail

}  // namespace engine

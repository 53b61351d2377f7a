/*
 * Keeps the material slots of a renderer and a process-wide list of the enabled ones. Each slot
 * has a flag in a parallel vector telling whether its material is this renderer's own; the shared
 * setters clear the flags, and the instance getters copy what is not yet owned. Both vectors must
 * keep the same length, since the flags are indexed by slot.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Renderer*>& Enabled() {
    static std::vector<Renderer*> list;
    return list;
}
}  // namespace

// Takes the raw pointer out of the list even if OnDisable did not run; otherwise the list would
// dangle.
Renderer::~Renderer() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<Renderer*>& Renderer::ActiveRenderers() {
    return Enabled();
}

const std::shared_ptr<Material>& Renderer::DefaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>("Standard");
        m->SetName("Default-Material");
        return m;
    }();
    return material;
}

void Renderer::OnEnable() {
    auto& list = Enabled();
    // The search keeps a repeated enable from listing, and so drawing, the renderer twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Renderer::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Material* Renderer::sharedMaterial() const {
    return slots.empty() ? nullptr : slots[0].get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    if (slots.empty()) {
        slots.push_back(nullptr);
        owned.push_back(false);
    }
    slots[0] = std::move(value);
    owned[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> value) {
    slots = std::move(value);
    owned.assign(slots.size(), false);
}

// The flag makes the copy happen once per slot, so pointers handed out earlier stay current. An
// empty slot gets a copy of the default material, never the shared default itself.
void Renderer::Instantiate(std::size_t slot) {
    if (owned[slot]) return;
    const Material& source = slots[slot] ? *slots[slot] : *DefaultMaterial();
    auto copy = Material::Copy(source);
    // Reads the source's name before the slot is replaced, as that may release the source.
    copy->SetName(source.name() + " (Instance)");
    slots[slot] = std::move(copy);
    owned[slot] = true;
}

Material* Renderer::material() {
    if (slots.empty()) {
        slots.push_back(nullptr);
        owned.push_back(false);
    }
    Instantiate(0);
    return slots[0].get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> value) {
    SetSharedMaterial(std::move(value));
    // A null slot stays unowned, so material() later fills it with a copy of the default.
    owned[0] = slots[0] != nullptr;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    for (std::size_t i = 0; i < slots.size(); ++i) Instantiate(i);
    return slots;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> value) {
    slots = std::move(value);
    owned.assign(slots.size(), false);
    for (std::size_t i = 0; i < slots.size(); ++i) owned[i] = slots[i] != nullptr;
}

Bounds Renderer::bounds() const {
    const Transform* t = transform();
    return Bounds(t ? t->position() : Vector3::zero(), Vector3::zero());
}

void Renderer::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("materials", slots);
    // Loaded materials are shared assets, and the slot count may have changed, so the flags are
    // rebuilt.
    if (r.IsReading()) owned.assign(slots.size(), false);
    r.Field("shadowCastingMode", castShadows);
    r.Field("receiveShadows", receive);
    r.Field("sortingOrder", order);
}

}  // namespace engine

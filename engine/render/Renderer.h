// The base of components that draw something with materials (MeshRenderer): the material slots
// with the engines' shared-versus-instance rule, the enabled switch and the world bounds.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

// sharedMaterial(s) are the assets as authored, shared with every renderer that names them.
// material() / materials() first replace each shared slot by a copy of its own, named
// "<name> (Instance)", and return those copies from then on: a tint through material() touches
// this renderer only, a change through sharedMaterial() every user of the asset. Setting a slot
// through SetMaterial(s) counts as this renderer's own. A renderer with no material draws with a
// default white "Standard" material; material() gives it one of its own.
class Renderer : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Renderer, Behaviour)

    ~Renderer() override;

    Material* sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> value);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return slots; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> value);

    Material* material();
    void SetMaterial(std::shared_ptr<Material> value);
    const std::vector<std::shared_ptr<Material>>& materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> value);

    // World-space box around what is drawn (empty at the object's position when there is nothing).
    virtual Bounds bounds() const;

    // Accepted for content and ignored: the renderers here draw no shadows.
    ShadowCastingMode shadowCastingMode() const { return castShadows; }
    void SetShadowCastingMode(ShadowCastingMode value) { castShadows = value; }
    bool receiveShadows() const { return receive; }
    void SetReceiveShadows(bool value) { receive = value; }

    // Order among renderers of the same queue (lower first).
    int sortingOrder() const { return order; }
    void SetSortingOrder(int value) { order = value; }

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& ActiveRenderers();
    // The white "Standard" material drawn when a slot is empty.
    static const std::shared_ptr<Material>& DefaultMaterial();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Reflector& r) override;

protected:
    Renderer() = default;

private:
    void Instantiate(std::size_t slot);

    std::vector<std::shared_ptr<Material>> slots;
    std::vector<bool> owned;  // per slot: this renderer's own copy
    ShadowCastingMode castShadows = ShadowCastingMode::On;
    bool receive = true;
    int order = 0;
};

}  // namespace engine

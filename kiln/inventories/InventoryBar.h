// The on-screen count of one resource, kept up to date by its change event, with the
// flying-points effect for a gain.
#pragma once

#include <functional>
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "kiln/inventories/InventoryData.h"

namespace engine {
class AudioClip;
class Text;
}  // namespace engine
namespace KilnExtension::Animation {
class GetPointBar;
}

namespace KilnExtension {

class InventoryBar : public engine::Behaviour {
public:
    engine::AssetRef<InventoryData> data;
    engine::Ref<engine::Text> quantityText;
    engine::Ref<Animation::GetPointBar> getPointBar;
    std::shared_ptr<engine::AudioClip> getSound;  // played as the points arrive

    // Shows the count, then follows InventoryData::OnChangeQuantity.
    void Start() override;
    void OnDestroy() override;

    // The quantity as a decimal number.
    void UpdateQuantities();
    // Refreshes when `inventory` is this bar's resource (same ID).
    void OnItemQuantitiesChange(InventoryData* inventory, bool isAdd);
    // Five points fly from `position` into the bar; then the sound, `complete` (may be empty)
    // and a refresh. Changes no quantity: the caller adds the amount. `quantities` is not read.
    void Get(const engine::Vector3& position, int quantities, std::function<void()> complete);

    void Reflect(engine::Reflector& r) override;

private:
    engine::ListenerId listener = 0;
};

}  // namespace KilnExtension

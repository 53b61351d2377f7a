/*
 * Shows the saved quantity of one resource and plays the effect for a gain. The bar keeps no count
 * of its own: it reads the data afresh at Start, on a change event for the same ID and after the
 * points have arrived. The listener id taken in Start is what OnDestroy needs to leave the static
 * event.
 */
#include "kiln/inventories/InventoryBar.h"

#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "kiln/animations/GetPointBar.h"
#include "kiln/audio/AudioManager.h"

namespace KilnExtension {

void InventoryBar::Start() {
    UpdateQuantities();
    engine::Ref<InventoryBar> self(this);
    // The event is shared by all resources, so the bar hears every change and
    // OnItemQuantitiesChange picks out its own.
    listener = InventoryData::OnChangeQuantity += [self](InventoryData* inventory, bool isAdd) {
        if (InventoryBar* bar = self.get()) bar->OnItemQuantitiesChange(inventory, isAdd);
    };
}

void InventoryBar::OnDestroy() {
    InventoryData::OnChangeQuantity -= listener;
}

void InventoryBar::UpdateQuantities() {
    const InventoryData* resource = data.get();
    if (resource == nullptr || !quantityText) return;
    quantityText->SetText(std::to_string(resource->Quantity()));
}

void InventoryBar::OnItemQuantitiesChange(InventoryData* inventory, bool) {
    const InventoryData* resource = data.get();
    if (inventory != nullptr && resource != nullptr && resource->HasSameID(inventory)) UpdateQuantities();
}

void InventoryBar::Get(const engine::Vector3& position, int, std::function<void()> complete) {
    engine::Ref<InventoryBar> self(this);
    // If the bar is destroyed while the points fly, neither the sound nor `complete` runs.
    auto finish = [self, complete = std::move(complete)] {
        InventoryBar* bar = self.get();
        if (bar == nullptr) return;
        if (bar->getSound) {
            if (Audio::AudioManager* audio = Audio::AudioManager::Ins()) audio->PlaySFX(bar->getSound);
        }
        if (complete) complete();
        // Comes after `complete`, so an amount the caller adds there is already in the number
        // shown.
        bar->UpdateQuantities();
    };
    if (Animation::GetPointBar* points = getPointBar.get()) {
        points->Get(5, position, {}, std::move(finish));
    } else {
        engine::Debug::LogError("[Kiln Extension] InventoryBar \"" + name() + "\" has no getPointBar");
        // With no effect to wait for, `complete` runs before Get returns.
        finish();
    }
}

void InventoryBar::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("data", data);
    r.Field("quantityText", quantityText);
    r.Field("getPointBar", getPointBar);
    r.Field("getSound", getSound);
}

}  // namespace KilnExtension

/*
 * Shows a refilling resource and also drives its refill. All the work is in CalculateHeart; the
 * start, a change of the resource, regained focus and the end of a countdown only decide when it
 * runs. While the stock is below the maximum, each run starts the countdown that leads to the
 * next. Refill writes without raising an event, so running it from inside the change event does
 * not set off another round.
 */
#include "kiln/inventories/LimitedInventoryBar.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "kiln/animations/GetPointBar.h"
#include "kiln/animations/Timer.h"

namespace KilnExtension {

void LimitedInventoryBar::Start() {
    CalculateHeart();
    engine::Ref<LimitedInventoryBar> self(this);
    listener = InventoryData::OnChangeQuantity += [self](InventoryData* data, bool isAdd) {
        if (LimitedInventoryBar* bar = self.get()) bar->OnChangeQuantity(data, isAdd);
    };
}

void LimitedInventoryBar::OnDestroy() {
    InventoryData::OnChangeQuantity -= listener;
}

void LimitedInventoryBar::OnApplicationFocus(bool focused) {
    // Nothing is needed when focus is lost, because the time away is measured from the saved
    // period start.
    if (focused) CalculateHeart();
}

void LimitedInventoryBar::CalculateHeart() {
    LimitedInventory* resource = inventoryData.get();
    if (resource == nullptr) {
        engine::Debug::LogError("[Kiln Extension] LimitedInventoryBar \"" + name() +
                                "\" has no inventoryData");
        return;
    }
    // Has to come first: it may raise the stock, and everything below is drawn from the result.
    const int seconds = resource->Refill();
    const int quantity = resource->Quantity();
    const bool below = quantity < resource->MaxQuantity;
    if (engine::GameObject* plus = plusIcon.get()) plus->SetActive(below);
    if (getButton) getButton->SetInteractable(below);
    if (quantityText)
        quantityText->SetText(std::to_string(quantity) + "/" + std::to_string(resource->MaxQuantity));
    Animation::Timer* timer = HeartTimer.get();
    // Without a timer the count is still shown, but it moves on only with a change event, regained
    // focus or another outside call.
    if (timer == nullptr) return;
    timer->gameObject()->SetActive(below);
    if (below) {
        engine::Ref<LimitedInventoryBar> self(this);
        // With 4 of 5 and 300 s to go, the callback comes when the fifth unit is due, and that run
        // takes the other branch.
        timer->CountDown(seconds, [self] {
            if (LimitedInventoryBar* bar = self.get()) bar->CalculateHeart();
        });
    } else {
        timer->StopCountDown(true);
    }
}

void LimitedInventoryBar::OnChangeQuantity(InventoryData* data, bool) {
    const LimitedInventory* resource = inventoryData.get();
    if (data == nullptr || resource == nullptr || !resource->HasSameID(data)) return;
    engine::Debug::Log("Calculate heart");
    CalculateHeart();
}

void LimitedInventoryBar::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("inventoryData", inventoryData);
    r.Field("getButton", getButton);
    r.Field("spawnPos", spawnPos);
    r.Field("quantityText", quantityText);
    r.Field("plusIcon", plusIcon);
    r.Field("getPointBar", getPointBar);
    r.Field("HeartTimer", HeartTimer);
}

}  // namespace KilnExtension

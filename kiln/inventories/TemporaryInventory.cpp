/*
 * Applies one authored amount to its resource. Each operation gets the resource through
 * ResourceOf, which logs an entry that names none, and leaves saving and change events to
 * InventoryData.
 */
#include "kiln/inventories/TemporaryInventory.h"

#include "engine/core/Debug.h"

namespace KilnExtension {

namespace {

InventoryData* ResourceOf(const TemporaryInventory& entry) {
    InventoryData* data = entry.Data.get();
    if (data == nullptr) engine::Debug::LogError("[Kiln Extension] Inventory: an amount names no resource");
    return data;
}

}  // namespace

bool TemporaryInventory::HasEnoughQuantity() const {
    const InventoryData* data = ResourceOf(*this);
    return data != nullptr && data->Quantity() >= Quantity;
}

void TemporaryInventory::AddQuantity() const {
    if (InventoryData* data = ResourceOf(*this)) data->AddQuantity(Quantity);
}

void TemporaryInventory::SubtractQuantity() const {
    // The result is dropped, so a caller that must know whether it was paid tests
    // HasEnoughQuantity first.
    if (InventoryData* data = ResourceOf(*this)) data->TryConsume(Quantity);
}

}  // namespace KilnExtension

/*
 * Applies the single-amount operations to a bundle, entry by entry in list order, with nothing
 * undone if one of them does not go through.
 */
#include "kiln/inventories/ListTemporaryInventory.h"

namespace KilnExtension {

bool ListTemporaryInventory::HasEnoughQuantities() const {
    for (const TemporaryInventory& entry : Temporaries)
        if (!entry.HasEnoughQuantity()) return false;
    return true;
}

void ListTemporaryInventory::SubtractQuantity() const {
    for (const TemporaryInventory& entry : Temporaries) entry.SubtractQuantity();
}

void ListTemporaryInventory::AddQuantity() const {
    for (const TemporaryInventory& entry : Temporaries) entry.AddQuantity();
}

// An entry that names no resource counts as lacking, so null is returned for it too;
// HasEnoughQuantities tells that apart from a covered bundle.
InventoryData* ListTemporaryInventory::GetNotEnoughInventory() const {
    for (const TemporaryInventory& entry : Temporaries)
        if (!entry.HasEnoughQuantity()) return entry.Data.get();
    return nullptr;
}

}  // namespace KilnExtension

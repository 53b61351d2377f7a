// An amount of one resource (a cost or a gain) that can be tested, paid or granted.
#pragma once

#include "kiln/inventories/InventoryData.h"
#include "kiln/inventories/QuantityData.h"

namespace KilnExtension {

class TemporaryInventory : public QuantityData<InventoryData> {
public:
    // The resource holds at least Quantity; false without a resource.
    bool HasEnoughQuantity() const;
    // Adds Quantity to the resource.
    void AddQuantity() const;
    // Takes Quantity from the resource only when it has enough; otherwise nothing.
    void SubtractQuantity() const;
};

}  // namespace KilnExtension

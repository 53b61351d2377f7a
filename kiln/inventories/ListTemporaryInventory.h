// A bundle of amounts tested, paid or granted together (the costs of one purchase).
#pragma once

#include <vector>

#include "kiln/inventories/TemporaryInventory.h"

namespace KilnExtension {

class ListTemporaryInventory {
public:
    std::vector<TemporaryInventory> Temporaries;

    // Every entry has enough (true for an empty bundle).
    bool HasEnoughQuantities() const;
    // Pays each entry in order; one that lacks is skipped while the others are still paid, so
    // check HasEnoughQuantities first.
    void SubtractQuantity() const;
    void AddQuantity() const;
    // The resource of the first entry that lacks; none when all have enough.
    InventoryData* GetNotEnoughInventory() const;

    void Reflect(engine::Reflector& r) { r.Field("Temporaries", Temporaries); }
};

}  // namespace KilnExtension

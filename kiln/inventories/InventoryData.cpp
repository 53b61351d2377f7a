/*
 * Keeps the quantity in PlayerPrefs and not in the object, so records with the same ID share one
 * count. AddQuantity, SetQuantity and TryConsume write first and raise OnChangeQuantity last, so a
 * listener that reads Quantity() gets the new value.
 */
#include "kiln/inventories/InventoryData.h"

#include <cstdint>
#include <limits>

#include "engine/assets/Reflector.h"
#include "engine/storage/PlayerPrefs.h"

namespace KilnExtension {

int InventoryData::Quantity() const {
    return engine::PlayerPrefs::GetInt(QuantityKey(), defaultQuantity);
}

void InventoryData::WriteQuantity(int quantity) {
    engine::PlayerPrefs::SetInt(QuantityKey(), quantity);
}

void InventoryData::AddQuantity(int quantity) {
    // A saved stock near the integer limit must not wrap round to a debt.
    const std::int64_t sum = static_cast<std::int64_t>(Quantity()) + quantity;
    const std::int64_t low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    // A stock of 2147483000 plus 1000 gives 2147484000 in 64 bits and is saved as 2147483647.
    WriteQuantity(static_cast<int>(sum < low ? low : (sum > high ? high : sum)));
    OnChangeQuantity.Invoke(this, true);
}

void InventoryData::SetQuantity(int quantity) {
    WriteQuantity(quantity);
    OnChangeQuantity.Invoke(this, true);
}

bool InventoryData::TryConsume(int quantity) {
    const int stock = Quantity();
    if (stock < quantity) return false;
    WriteQuantity(stock - quantity);
    lastConsumed = quantity;
    // lastConsumed is set only around this call, so LastConsumed() gives 0 once the hook has
    // returned.
    OnComsume();
    lastConsumed = 0;
    OnChangeQuantity.Invoke(this, false);
    return true;
}

void InventoryData::Reflect(engine::Reflector& r) {
    BaseData::Reflect(r);
    r.Field("defaultQuantity", defaultQuantity);
}

}  // namespace KilnExtension

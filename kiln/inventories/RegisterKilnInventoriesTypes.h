// Registration of the toolkit's inventory records and bars with the engine's type registry.
#pragma once

namespace KilnExtension {

// InventoryData, LimitedInventory, InventoryBar and LimitedInventoryBar by class name. Safe to
// call more than once.
void RegisterKilnInventoriesTypes();

}  // namespace KilnExtension

/*
 * Binds the two inventory records and the two bars that show them to their class names in the type
 * registry. It keeps no state, so a further call just repeats the four registrations.
 */
#include "kiln/inventories/RegisterKilnInventoriesTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/inventories/InventoryBar.h"
#include "kiln/inventories/InventoryData.h"
#include "kiln/inventories/LimitedInventory.h"
#include "kiln/inventories/LimitedInventoryBar.h"

namespace KilnExtension {

void RegisterKilnInventoriesTypes() {
    engine::TypeRegistry::Register<InventoryData>("InventoryData");
    engine::TypeRegistry::Register<LimitedInventory>("LimitedInventory");
    engine::TypeRegistry::Register<InventoryBar>("InventoryBar");
    engine::TypeRegistry::Register<LimitedInventoryBar>("LimitedInventoryBar");
}

}  // namespace KilnExtension

/*
 * Binds the data-asset classes to text names in the engine's type registry; the ListBaseData
 * template is not registered here.
 */
#include "kiln/datas/RegisterKilnDatasTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/datas/BaseData.h"
#include "kiln/datas/LockedFeatureData.h"

namespace KilnExtension {

void RegisterKilnDatasTypes() {
    engine::TypeRegistry::Register<BaseData>("BaseData");
    engine::TypeRegistry::Register<LockedFeatureData>("LockedFeatureData");
}

}  // namespace KilnExtension

/*
 * Enters two component classes in the engine's type registry under fixed strings that do not
 * follow a C++ rename.
 */
#include "kiln/common/RegisterKilnCommonTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/common/DontDestroyTag.h"
#include "kiln/common/KilnEManager.h"

namespace KilnExtension {

void RegisterKilnCommonTypes() {
    engine::TypeRegistry::Register<KilnEManager>("KilnEManager");
    engine::TypeRegistry::Register<DontDestroyTag>("DontDestroyTag");
}

}  // namespace KilnExtension

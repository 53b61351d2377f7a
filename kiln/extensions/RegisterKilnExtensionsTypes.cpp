/*
 * Ties the name "ObjectsSort" to its component class in the engine's type registry.
 */
#include "kiln/extensions/RegisterKilnExtensionsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/extensions/ObjectsSort.h"

namespace KilnExtension {

void RegisterKilnExtensionsTypes() {
    engine::TypeRegistry::Register<ObjectsSort>("ObjectsSort");
}

}  // namespace KilnExtension

/*
 * Ties the name "LoadingGUI" to its class in the engine's type registry.
 */
#include "api/gui/RegisterApiGuiTypes.h"

#include "api/gui/LoadingGUI.h"
#include "engine/assets/TypeRegistry.h"

namespace API {

void RegisterApiGuiTypes() {
    engine::TypeRegistry::Register<LoadingGUI>("LoadingGUI");
}

}  // namespace API

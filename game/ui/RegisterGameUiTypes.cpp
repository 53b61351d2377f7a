/*
 * Ties each screen class to the name string under which the type registry knows it.
 */
#include "game/ui/RegisterGameUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ui/BackToLandGUI.h"
#include "game/ui/LoadWorldGUI.h"

void RegisterGameUiTypes() {
    engine::TypeRegistry::Register<LoadWorldGUI>("LoadWorldGUI");
    engine::TypeRegistry::Register<BackToLandGUI>("BackToLandGUI");
}

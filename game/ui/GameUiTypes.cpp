/*
 * Ties each class to the name the type registry knows it by. The name is a separate string, so
 * renaming a class does not change it.
 */
#include "game/ui/GameUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ui/BackToLandGUI.h"
#include "game/ui/BoosterButton.h"
#include "game/ui/BoosterCountDownB.h"
#include "game/ui/CountDownGroup.h"
#include "game/ui/LoadWorldGUI.h"

void RegisterGameUiTypes() {
    engine::TypeRegistry::Register<LoadWorldGUI>("LoadWorldGUI");
    engine::TypeRegistry::Register<BackToLandGUI>("BackToLandGUI");
    engine::TypeRegistry::Register<BoosterButton>("BoosterButton");
    engine::TypeRegistry::Register<BoosterCountDownB>("BoosterCountDownB");
    engine::TypeRegistry::Register<CountDownGroup>("CountDownGroup");
}

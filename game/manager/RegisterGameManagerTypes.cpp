/*
 * Enters the game's manager components into the engine's type registry, each under a string equal
 * to its class name. The string is separate from the type, so renaming a class leaves its
 * registered name as it was.
 */
#include "game/manager/RegisterGameManagerTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/manager/AppManager.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/manager/ChangeToGameScene.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/manager/LoadingManager.h"

void RegisterGameManagerTypes() {
    engine::TypeRegistry::Register<LoadingManager>("LoadingManager");
    engine::TypeRegistry::Register<ChangeToGameScene>("ChangeToGameScene");
    engine::TypeRegistry::Register<AppManager>("AppManager");
    engine::TypeRegistry::Register<GameManager>("GameManager");
    engine::TypeRegistry::Register<DataManager>("DataManager");
    engine::TypeRegistry::Register<AppRemoteDatas>("AppRemoteDatas");
}

/*
 * Asks the authored loading manager for the game scene as soon as this object starts; with no
 * manager set it logs an error and requests no scene.
 */
#include "game/manager/ChangeToGameScene.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"

void ChangeToGameScene::StartGame() {
    if (LoadingManager* manager = loadingManager.get()) {
        manager->LoadScene(1);
    } else {
        engine::Debug::LogError("[ChangeToGameScene] no loading manager is set; the game scene cannot load");
    }
}

void ChangeToGameScene::Start() {
    StartGame();
}

void ChangeToGameScene::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("loadingManager", loadingManager);
}

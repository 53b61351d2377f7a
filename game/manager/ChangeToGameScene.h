// The loading scene's start: switches to the game scene (build index 1) through the loading
// manager as soon as the scene starts.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/manager/LoadingManager.h"

class ChangeToGameScene : public engine::Behaviour {
public:
    engine::Ref<LoadingManager> loadingManager;

    void StartGame();

    void Start() override;
    void Reflect(engine::Reflector& r) override;
};

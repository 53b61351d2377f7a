// Registration of the game's manager components with the engine's type registry.
#pragma once

// Registers LoadingManager, ChangeToGameScene, AppManager, GameManager, DataManager and
// AppRemoteDatas by class name. Safe to call more than once.
void RegisterGameManagerTypes();

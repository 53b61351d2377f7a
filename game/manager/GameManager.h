// Holds the player's character, puts the skin in use on it once the catalogues are loaded and
// whenever it changes, and reads the development time-scale keys.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/data/SkinData.h"
#include "kiln/common/Singleton.h"

class PlayerController;

class GameManager : public KilnExtension::Singleton<GameManager> {
public:
    // The scene's player character; authored.
    engine::Ref<PlayerController> Player;

    // Puts `skin` on the player (none is ignored).
    void OnUpdateSkin(SkinData* skin);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    // Development keys: while F is held, a press of 1, 2, 3 or 4 sets the time scale to 1, 0.1,
    // 3 or 7 (directly, not through the counted pause).
    void Update() override;
    engine::Routine IEWaitAndUpdateSkin();
};

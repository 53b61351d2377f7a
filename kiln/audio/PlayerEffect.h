// The player's effect templates as authored data (kept for content; the game reads neither).
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Template.h"

class PlayerEffect : public engine::ScriptableObject {
public:
    engine::AssetRef<engine::Template> moveOnGroundEffect;
    engine::AssetRef<engine::Template> jumpEffect;

    void Reflect(engine::Reflector& r) override;
};

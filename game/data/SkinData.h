// A character skin: a shop item with the model template the character wears.
#pragma once

#include "engine/assets/AssetRef.h"
#include "game/data/ShopData.h"

namespace engine {
class Template;
}

class SkinData : public ShopData {
public:
    // The character model template (its root carries a PlayerModel).
    engine::AssetRef<engine::Template> ModelPrefab;

    void Reflect(engine::Reflector& r) override;
};

#include "apps/skyhop/SkinLog.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/PlayerModel.h"

namespace skyhop {

void SkinLog::Update() {
    const GameManager* game = GameManager::Ins();
    const PlayerController* player = game != nullptr ? game->Player.get() : nullptr;
    const PlayerGraphic* graphic = player != nullptr ? player->Graphic() : nullptr;
    PlayerModel* model = graphic != nullptr ? graphic->Model() : nullptr;
    const DataManager* data = DataManager::Ins();
    // The catalogue's item in use is what the game manager puts on, at start and at each change.
    const ListShopData* skins = data != nullptr && data->IsLoaded() ? data->Skins() : nullptr;
    if (model == nullptr || skins == nullptr || model == logged.get()) return;
    logged = model;
    const ShopData* skin = skins->Using();
    engine::Debug::Log("Skin on the character: \"" + (skin != nullptr ? skin->ID : std::string()) + "\" (" +
                       model->gameObject()->name() + ")");
}

}  // namespace skyhop

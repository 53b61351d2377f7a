/*
 * Follows the chain from game to player to graphic to model after a frame, and logs a line when
 * the model differs from the one logged last. The skin is found backwards, by comparing the
 * model's object name with the root names of the skins' templates. The line also gives the ID the
 * shop data holds as in use, so the two can be compared.
 */
#include "apps/skyhop/SkinLog.h"

#include <string>

#include "engine/assets/Template.h"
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
    const ListShopData* skins = data != nullptr && data->IsLoaded() ? data->Skins() : nullptr;
    // Until both model and skin data exist nothing is remembered, so a model that appears before
    // the data is loaded still gets its line later.
    if (model == nullptr || skins == nullptr || model == logged.get()) return;
    logged = model;
    // The skin whose model template made this model (copies are named after the template's root,
    // with a "(Clone)" suffix); the player template's own model may be worn before any skin.
    std::string name = model->gameObject()->name();
    const std::string clone = "(Clone)";
    // "Fox(Clone)" has 10 characters and the suffix 7, so "Fox" remains.
    if (name.size() > clone.size() && name.compare(name.size() - clone.size(), clone.size(), clone) == 0)
        name.resize(name.size() - clone.size());
    std::string id;
    for (const auto& item : skins->Datas) {
        const auto* skin = dynamic_cast<const SkinData*>(item.get());
        const std::shared_ptr<engine::Template> prefab =
            skin != nullptr ? skin->ModelPrefab.shared() : nullptr;
        if (prefab != nullptr && prefab->rootName() == name) {
            // The first match wins; entries that are not skins, or have no template, were passed
            // over as null.
            id = skin->ID;
            break;
        }
    }
    engine::Debug::Log("Skin on the character: \"" + (id.empty() ? std::string("none") : id) + "\" (" + name +
                       "; in use: \"" + skins->UsingID() + "\")");
}

}  // namespace skyhop

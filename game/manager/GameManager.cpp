/*
 * Keeps the player's model in step with the skin in use and sets the game speed from key
 * combinations. The model is set once after the catalogues have loaded and again at each reported
 * change, both through OnUpdateSkin.
 */
#include "game/manager/GameManager.h"

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/manager/DataManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerGraphic.h"

// A null skin, a missing player or a player without a graphic leaves the current model as it is.
void GameManager::OnUpdateSkin(SkinData* skin) {
    if (skin == nullptr) return;
    if (PlayerController* player = Player.get())
        if (PlayerGraphic* graphic = player->Graphic()) graphic->ChangeModel(skin);
}

void GameManager::Reflect(engine::Reflector& r) {
    Singleton::Reflect(r);
    r.Field("Player", Player);
}

void GameManager::Start() {
    // The static event outlives this component (a later scene, a test), so the handler holds a
    // weak reference and does nothing once the manager is gone.
    engine::Ref<GameManager> self = this;
    DataManager::OnChangeUsingSkin.Subscribe([self](SkinData* skin) {
        if (GameManager* manager = self.get()) manager->OnUpdateSkin(skin);
    });
    // The event reports only changes, so this routine applies the skin that is already in use.
    StartRoutine(IEWaitAndUpdateSkin());
}

engine::Routine GameManager::IEWaitAndUpdateSkin() {
    // IsLoaded also turns true after a failed load, which is why the catalogue is tested below.
    co_await engine::WaitUntil{
        [] { return DataManager::Ins() != nullptr && DataManager::Ins()->IsLoaded(); }};
    ListShopData* skins = DataManager::Ins()->Skins();
    if (skins != nullptr) OnUpdateSkin(dynamic_cast<SkinData*>(skins->Using()));
}

void GameManager::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Hold F and press a number: 1 is normal speed, 2 a tenth, 3 triple, 4 sevenfold. Releasing
    // the keys does not restore the speed.
    if (Input::GetKey(KeyCode::F) && Input::GetKeyDown(KeyCode::Alpha1)) engine::Time::SetTimeScale(1);
    if (Input::GetKey(KeyCode::F) && Input::GetKeyDown(KeyCode::Alpha2)) engine::Time::SetTimeScale(0.1f);
    if (Input::GetKey(KeyCode::F) && Input::GetKeyDown(KeyCode::Alpha3)) engine::Time::SetTimeScale(3);
    if (Input::GetKey(KeyCode::F) && Input::GetKeyDown(KeyCode::Alpha4)) engine::Time::SetTimeScale(7);
}

#include "game/ui/GameUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ui/BackToLandGUI.h"
#include "game/ui/ListLandItem.h"
#include "game/ui/LoadWorldGUI.h"
#include "game/ui/MapGUI.h"
#include "game/ui/MapItem.h"
#include "game/ui/MiniMapManager.h"
#include "game/ui/MinimapManager.h"
#include "game/ui/SelectSkinList.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinShopGUI.h"

void RegisterGameUiTypes() {
    engine::TypeRegistry::Register<LoadWorldGUI>("LoadWorldGUI");
    engine::TypeRegistry::Register<BackToLandGUI>("BackToLandGUI");
    engine::TypeRegistry::Register<SkinShopGUI>("SkinShopGUI");
    engine::TypeRegistry::Register<SkinItem>("SkinItem");
    engine::TypeRegistry::Register<SelectSkinList>("SelectSkinList");
    engine::TypeRegistry::Register<MapGUI>("MapGUI");
    engine::TypeRegistry::Register<MapItem>("MapItem");
    engine::TypeRegistry::Register<ListLandItem>("ListLandItem");
    engine::TypeRegistry::Register<MiniMapManager>("MiniMapManager");
    engine::TypeRegistry::Register<MinimapManager>("MinimapManager");
}

#include "game/ui/RegisterGameUiTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/ui/AudioSettingSlider.h"
#include "game/ui/AudioToggle.h"
#include "game/ui/BackToLandGUI.h"
#include "game/ui/BoosterButton.h"
#include "game/ui/BoosterCountDownB.h"
#include "game/ui/CheckpointGUI.h"
#include "game/ui/CountDownGroup.h"
#include "game/ui/HomeGUI.h"
#include "game/ui/ListLandItem.h"
#include "game/ui/LoadWorldGUI.h"
#include "game/ui/ManagerGUI.h"
#include "game/ui/MapGUI.h"
#include "game/ui/MapItem.h"
#include "game/ui/MiniMapManager.h"
#include "game/ui/MinimapManager.h"
#include "game/ui/RewardGUI.h"
#include "game/ui/SelectSkinList.h"
#include "game/ui/SettingGUI.h"
#include "game/ui/Settings.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinShopGUI.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/toolkit/AudioSettingSlider.h"
#include "game/ui/toolkit/AudioToggle.h"
#include "game/ui/toolkit/SettingToggle.h"
#include "game/ui/toolkit/ToggleButton.h"
#include "game/ui/toolkit/TransitionGUI.h"
#include "game/ui/toolkit/VibrateToggler.h"

void RegisterGameUiTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<LoadWorldGUI>("LoadWorldGUI");
    TypeRegistry::Register<BackToLandGUI>("BackToLandGUI");
    TypeRegistry::Register<SkinShopGUI>("SkinShopGUI");
    TypeRegistry::Register<SkinItem>("SkinItem");
    TypeRegistry::Register<SelectSkinList>("SelectSkinList");
    TypeRegistry::Register<MapGUI>("MapGUI");
    TypeRegistry::Register<MapItem>("MapItem");
    TypeRegistry::Register<ListLandItem>("ListLandItem");
    TypeRegistry::Register<MiniMapManager>("MiniMapManager");
    TypeRegistry::Register<MinimapManager>("MinimapManager");
    TypeRegistry::Register<HomeGUI>("HomeGUI");
    TypeRegistry::Register<CheckpointGUI>("CheckpointGUI");
    TypeRegistry::Register<RewardGUI>("RewardGUI");
    TypeRegistry::Register<SettingGUI>("SettingGUI");
    TypeRegistry::Register<ManagerGUI>("ManagerGUI");
    TypeRegistry::Register<Settings>("Settings");
    TypeRegistry::Register<ToggleButton>("ToggleButton");
    TypeRegistry::Register<AudioToggle>("AudioToggle");
    TypeRegistry::Register<AudioSettingSlider>("AudioSettingSlider");
    // The toolkit's classes of the same names go by their namespaced names.
    TypeRegistry::Register<KilnExtension::GUI::ToggleButton>("KilnExtension.GUI.ToggleButton");
    TypeRegistry::Register<KilnExtension::GUI::AudioToggle>("KilnExtension.GUI.AudioToggle");
    TypeRegistry::Register<KilnExtension::GUI::AudioSettingSlider>("KilnExtension.GUI.AudioSettingSlider");
    TypeRegistry::Register<KilnExtension::GUI::VibrateToggler>("VibrateToggler");
    TypeRegistry::Register<KilnExtension::GUI::TransitionGUI>("TransitionGUI");
    TypeRegistry::Register<BoosterButton>("BoosterButton");
    TypeRegistry::Register<BoosterCountDownB>("BoosterCountDownB");
    TypeRegistry::Register<CountDownGroup>("CountDownGroup");
}

// Registration of every class that the game scene, the player and the lands name, for tests and
// benchmarks that load the real content.
#pragma once

#include "api/ads/AdsTypes.h"
#include "api/logevent/LogEventTypes.h"
#include "api/remoteconfig/RemoteConfigTypes.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/joystick/Joystick.h"
#include "game/camera/GameCameraTypes.h"
#include "game/checkpoint/GameCheckpointTypes.h"
#include "game/data/GameDataTypes.h"
#include "game/gameplay/GameGameplayTypes.h"
#include "game/input/GameInputTypes.h"
#include "game/interactable/RegisterGameInteractableTypes.h"
#include "game/manager/GameManagerTypes.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "game/ui/GameUiTypes.h"
#include "kiln/animations/KilnAnimationTypes.h"
#include "kiln/audio/KilnAudioTypes.h"
#include "kiln/common/KilnCommonTypes.h"
#include "kiln/datas/KilnDatasTypes.h"
#include "kiln/extensions/KilnExtensionsTypes.h"
#include "kiln/gui/KilnGuiTypes.h"
#include "kiln/pool/KilnPoolTypes.h"

namespace islandtest {

// Every class the game scene, the player and the lands name.
inline void RegisterEverything() {
    engine::RegisterAssetTypes();
    engine::RegisterInputTypes();
    engine::RegisterUiTypes();
    engine::RegisterJoystickTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    KilnExtension::RegisterKilnCommonTypes();
    KilnExtension::RegisterKilnAnimationTypes();
    KilnExtension::RegisterKilnDatasTypes();
    KilnExtension::RegisterKilnExtensionsTypes();
    KilnExtension::RegisterKilnPoolTypes();
    KilnExtension::RegisterKilnGuiTypes();
    KilnExtension::RegisterKilnAudioTypes();
    API::RemoteConfig::RegisterRemoteConfigTypes();
    API::Ads::RegisterAdsTypes();
    API::LogEvent::RegisterLogEventTypes();
    RegisterGameDataTypes();
    RegisterGameManagerTypes();
    RegisterGameInputTypes();
    RegisterGameCameraTypes();
    RegisterGamePlayerTypes();
    RegisterGameCheckpointTypes();
    RegisterGameGameplayTypes();
    RegisterGameInteractableTypes();
    RegisterGameUiTypes();
}

}  // namespace islandtest

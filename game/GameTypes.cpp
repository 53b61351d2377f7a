#include "game/GameTypes.h"

#include "api/ApiTypes.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/input/InputFeed.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/bot/RegisterGameBotTypes.h"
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
#include "kiln/animations/KilnUiAnimTypes.h"
#include "kiln/audio/KilnAudioTypes.h"
#include "kiln/common/KilnCommonTypes.h"
#include "kiln/datas/KilnDatasTypes.h"
#include "kiln/extensions/KilnExtensionsTypes.h"
#include "kiln/gui/KilnGuiTypes.h"
#include "kiln/pool/KilnPoolTypes.h"
#include "kiln/transformfollower/KilnTransformFollowerTypes.h"
#include "kiln/tutorial/KilnTutorialTypes.h"
#include "npbot/RegisterNPBotTypes.h"

void RegisterAllGameTypes() {
    engine::RegisterAssetTypes();
    engine::RegisterInputTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterRenderTypes();
    KilnExtension::RegisterKilnCommonTypes();
    KilnExtension::RegisterKilnDatasTypes();
    KilnExtension::RegisterKilnExtensionsTypes();
    KilnExtension::RegisterKilnPoolTypes();
    KilnExtension::RegisterKilnGuiTypes();
    KilnExtension::RegisterKilnAnimationTypes();
    KilnExtension::RegisterKilnAudioTypes();
    KilnExtension::RegisterKilnUiAnimTypes();
    KilnExtension::RegisterKilnTransformFollowerTypes();
    KilnExtension::RegisterKilnTutorialTypes();
    API::RegisterApiTypes();
    RegisterGameDataTypes();
    RegisterGameManagerTypes();
    RegisterGamePlayerTypes();
    RegisterGameInputTypes();
    RegisterGameCameraTypes();
    RegisterGameInteractableTypes();
    RegisterGameCheckpointTypes();
    RegisterGameGameplayTypes();
    RegisterGameUiTypes();
    NPBot::RegisterNPBotTypes();
    RegisterGameBotTypes();
}

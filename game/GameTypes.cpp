/*
 * Gathers the registration functions of the engine, Kiln, API, game and NPBot modules behind one
 * call. Each module lists its own classes in its own function, and this code only decides which
 * modules take part and in what order. The calls are explicit, so registration does not depend on
 * the order of static initialisation, but it must have run before content that names these classes
 * is loaded. A new module needs both its include and its call here.
 */
#include "game/GameTypes.h"

#include "api/RegisterApiTypes.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/input/InputFeed.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "game/boosters/RegisterGameBoosterTypes.h"
#include "game/bot/RegisterGameBotTypes.h"
#include "game/camera/RegisterGameCameraTypes.h"
#include "game/checkpoint/RegisterGameCheckpointTypes.h"
#include "game/data/RegisterGameDataTypes.h"
#include "game/gameplay/RegisterGameGameplayTypes.h"
#include "game/input/RegisterGameInputTypes.h"
#include "game/interactable/RegisterGameInteractableTypes.h"
#include "game/manager/RegisterGameManagerTypes.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "game/ui/RegisterGameUiTypes.h"
#include "kiln/animations/RegisterKilnAnimationTypes.h"
#include "kiln/animations/RegisterKilnUiAnimTypes.h"
#include "kiln/audio/RegisterKilnAudioTypes.h"
#include "kiln/common/RegisterKilnCommonTypes.h"
#include "kiln/datas/RegisterKilnDatasTypes.h"
#include "kiln/extensions/RegisterKilnExtensionsTypes.h"
#include "kiln/gui/RegisterKilnGuiTypes.h"
#include "kiln/inventories/RegisterKilnInventoriesTypes.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "kiln/transformfollower/RegisterKilnTransformFollowerTypes.h"
#include "kiln/tutorial/RegisterKilnTutorialTypes.h"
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
    // The second registration function from kiln/animations: that folder has two headers, and the
    // call to RegisterKilnAnimationTypes does not stand in for this one.
    KilnExtension::RegisterKilnUiAnimTypes();
    KilnExtension::RegisterKilnTransformFollowerTypes();
    KilnExtension::RegisterKilnTutorialTypes();
    KilnExtension::RegisterKilnInventoriesTypes();
    API::RegisterApiTypes();
    RegisterGameDataTypes();
    RegisterGameManagerTypes();
    RegisterGamePlayerTypes();
    RegisterGameInputTypes();
    RegisterGameCameraTypes();
    RegisterGameInteractableTypes();
    RegisterGameCheckpointTypes();
    RegisterGameGameplayTypes();
    // For example, this call makes BoosterManager known under the name "BoosterManager".
    RegisterGameBoosterTypes();
    RegisterGameUiTypes();
    // Comes before the game's bots, because JumperBot derives from NPBot::ParkourBot.
    NPBot::RegisterNPBotTypes();
    RegisterGameBotTypes();
}

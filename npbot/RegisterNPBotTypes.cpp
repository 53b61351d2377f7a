/*
 * Enters the bot module's classes in the engine's type registry, covering areas, bots, agents and
 * interface elements. A single function makes the registrations one after another and keeps no
 * state itself. A class added to the module needs both its include and its own line here before it
 * can be found by name.
 */
#include "npbot/RegisterNPBotTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "npbot/area/AreaEditorObject.h"
#include "npbot/area/AreaPath.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/BotBoostSpeed.h"
#include "npbot/area/BotSuicidePoint.h"
#include "npbot/area/ClimbLink.h"
#include "npbot/area/NM_Link_Placer.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/BotNameText.h"
#include "npbot/bot/NameDatas.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/common/AgentController.h"
#include "npbot/common/OffMeshLinkExtension.h"
#include "npbot/gui/ConnectText.h"
#include "npbot/gui/ListRankItem.h"
#include "npbot/gui/RankItem.h"
#include "npbot/gui/RankUI.h"

namespace NPBot {

// The using-declaration sits inside the function, so the short name TypeRegistry does not spread
// through the namespace.
void RegisterNPBotTypes() {
    using engine::TypeRegistry;
    // The strings equal the class names without the NPBot namespace, so a class of the same name
    // registered bare by another module would ask for the same key.
    TypeRegistry::Register<AgentController>("AgentController");
    TypeRegistry::Register<OffMeshLinkExtension>("OffMeshLinkExtension");
    TypeRegistry::Register<ParkourArea>("ParkourArea");
    TypeRegistry::Register<AreaPointGroup>("AreaPointGroup");
    TypeRegistry::Register<BotSuicidePoint>("BotSuicidePoint");
    TypeRegistry::Register<ParkourAreaManager>("ParkourAreaManager");
    TypeRegistry::Register<BotBoostSpeed>("BotBoostSpeed");
    TypeRegistry::Register<ClimbLink>("ClimbLink");
    TypeRegistry::Register<AreaPath>("AreaPath");
    TypeRegistry::Register<AreaEditorObject>("AreaEditorObject");
    TypeRegistry::Register<NM_Link_Placer>("NM_Link_Placer");
    TypeRegistry::Register<ParkourBot>("ParkourBot");
    TypeRegistry::Register<BotNameText>("BotNameText");
    TypeRegistry::Register<NameDatas>("NameDatas");
    TypeRegistry::Register<ParkourBotManager>("ParkourBotManager");
    TypeRegistry::Register<RankUI>("RankUI");
    TypeRegistry::Register<RankItem>("RankItem");
    TypeRegistry::Register<ListRankItem>("ListRankItem");
    TypeRegistry::Register<ConnectText>("ConnectText");
}

}  // namespace NPBot

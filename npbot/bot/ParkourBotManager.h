// Keeps a population of bots around the player's stage: tops it up to a minimum at once, adds
// more on a random timer up to a maximum, announces joins and leaves, and ranks everyone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "kiln/common/RandomDelayCaller.h"
#include "kiln/common/Singleton.h"
#include "npbot/area/AreaIndex.h"
#include "npbot/area/BotStartConfig.h"
#include "npbot/bot/ParkourTestType.h"
#include "npbot/bot/ProfileData.h"

namespace engine {
class Template;
}

namespace NPBot {

class NameDatas;
class ParkourBot;

// Every frame: CheckCreateBot. Idle until Initialize and while IsOn is false (world loading).
class ParkourBotManager : public KilnExtension::Singleton<ParkourBotManager> {
public:
    // A bot joined (true) or left (false), with its name.
    static inline engine::Event<const std::string&, bool> OnConnectNotify;

    // --- Authored ---
    engine::AssetRef<NPBot::NameDatas> NameDatas;    // the name list
    engine::AssetRef<engine::Template> botPrefab;    // a ParkourBot template, spawned from the pool
    int minBotNum = 0;                               // made one per frame until there are this many
    int maxBotNum = 0;                               // none made while there are this many
    std::vector<BotStartConfig> startConfigs;        // drawn without replacement for new bots
    KilnExtension::RandomDelayCaller createDelayer;  // wait between bots above the minimum
    bool test = false;  // stage ranges from testFull / testIndex; bots use their test config
    ParkourTestType testType = ParkourTestType::PathFinding;  // stored only
    bool testFull = false;  // in test mode every bot runs the whole loaded world
    AreaIndex testIndex;    // in test mode without testFull (clamped to the loaded world)

    bool IsOn = false;  // bots may be made; switched by the world loading

    const std::vector<engine::Ref<ParkourBot>>& createdBots() const { return bots; }
    // Bots that joined and left the race so far (a frame may see one of each).
    std::uint64_t joinCount() const { return joins; }
    std::uint64_t leaveCount() const { return leaves; }
    const std::shared_ptr<ProfileData>& playerProfile() const { return player; }
    bool isInitialized() const { return initialized; }

    bool CanCreateBot();
    void CheckCreateBot();
    ParkourBot* CreateBot();
    void UpdateBotPriority();
    AreaIndex GetIndex();
    BotStartConfig GetRandomStartConfig();
    void OnBotDisconnect(ParkourBot* bot);
    void UpdateConfigs();
    // A name for `asking` that no other bot in the race carries: uniformly drawn from the free
    // names of the list; when every name is taken, a random one with the lowest free suffix
    // ("Dune 2"). Two bots of one name would make the ranking and its announcements ambiguous.
    std::string DrawBotName(const ParkourBot* asking) const;
    // The same draw, written into `out` (a bot's own name, whose memory is reused).
    void DrawBotName(const ParkourBot* asking, std::string& out) const;
    // Every bot back to the pool, without announcements.
    void ClearBots();
    void Initialize(std::shared_ptr<ProfileData> playerProfile);
    // The player then the bots in creation order, sorted by stage (higher first), then by the time
    // the stage was reached (earlier first); the player before bots at a full tie. The list is
    // kept and reused.
    const std::vector<std::shared_ptr<ProfileData>>& GetProfiles();
    // The ranking order in place (two stable sorts: by time ascending, then by stage descending).
    static void SortProfiles(std::vector<std::shared_ptr<ProfileData>>& profiles);

    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    std::vector<engine::Ref<ParkourBot>> bots;
    std::uint64_t joins = 0;
    std::uint64_t leaves = 0;
    std::shared_ptr<ProfileData> player;
    bool initialized = false;
    std::vector<BotStartConfig> configsClone;
    std::vector<std::shared_ptr<ProfileData>> profiles;
};

}  // namespace NPBot

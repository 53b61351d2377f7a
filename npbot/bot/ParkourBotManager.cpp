#include "npbot/bot/ParkourBotManager.h"

#include <algorithm>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "kiln/extensions/ListExtension.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/NameDatas.h"
#include "npbot/bot/ParkourBot.h"

namespace NPBot {

void ParkourBotManager::Update() {
    CheckCreateBot();
}

bool ParkourBotManager::CanCreateBot() {
    if (!IsOn || !initialized || static_cast<int>(bots.size()) >= maxBotNum) return false;
    ParkourAreaManager* areas = ParkourAreaManager::Ins();
    if (areas == nullptr || areas->TotalArea() == 0) return false;
    return static_cast<int>(bots.size()) < minBotNum || createDelayer.Call();
}

void ParkourBotManager::CheckCreateBot() {
    if (!CanCreateBot()) return;
    ParkourBot* bot = CreateBot();
    if (bot == nullptr) return;
    if (static_cast<int>(bots.size()) >= minBotNum) OnConnectNotify(bot->Profile().Name, true);
}

ParkourBot* ParkourBotManager::CreateBot() {
    const std::shared_ptr<engine::Template> original = botPrefab.shared();
    if (!original) {
        // Without a template no bot can ever be made: stop trying rather than log every frame.
        engine::Debug::LogError("[ParkourBotManager] no bot template: bots are switched off");
        IsOn = false;
        return nullptr;
    }
    ParkourBot* bot = KilnExtension::PoolObjects::Ins()->Spawn<ParkourBot>(original, transform());
    if (bot == nullptr) {
        engine::Debug::LogError(
            "[ParkourBotManager] the bot template has no ParkourBot: bots are switched off");
        IsOn = false;
        return nullptr;
    }
    bot->OnDisconnect = [this](ParkourBot* leaving) { OnBotDisconnect(leaving); };
    bots.emplace_back(bot);
    // Every area gets room for every bot now, while a bot joins, rather than when they crowd in.
    if (ParkourAreaManager* areas = ParkourAreaManager::Ins())
        for (const engine::Ref<ParkourArea>& area : areas->Areas())
            if (area) area->ReserveBots(bots.size());
    UpdateBotPriority();
    ++joins;
    bot->Connect(GetIndex(), test);
    return bot;
}

void ParkourBotManager::UpdateBotPriority() {
    for (std::size_t i = 0; i < bots.size(); ++i)
        if (ParkourBot* bot = bots[i].get()) bot->SetPriority(static_cast<int>(i));
}

AreaIndex ParkourBotManager::GetIndex() {
    ParkourAreaManager* areas = ParkourAreaManager::Ins();
    if (areas == nullptr) return AreaIndex();
    if (test) return testFull ? areas->TestFullIndex() : areas->ClampIndex(testIndex);
    const int playerStage = player ? player->Stage() : 0;
    return areas->CalculateIndex(playerStage, GetRandomStartConfig());
}

BotStartConfig ParkourBotManager::GetRandomStartConfig() {
    if (configsClone.empty()) configsClone = startConfigs;
    return KilnExtension::ListExtension::PopRandomElement(configsClone);
}

void ParkourBotManager::OnBotDisconnect(ParkourBot* bot) {
    ++leaves;
    std::erase_if(bots, [bot](const engine::Ref<ParkourBot>& ref) { return !ref || ref.get() == bot; });
    OnConnectNotify(bot->Profile().Name, false);
    createDelayer.ResetNextTime();
}

std::string ParkourBotManager::DrawBotName(const ParkourBot* asking) const {
    std::string name;
    DrawBotName(asking, name);
    return name;
}

void ParkourBotManager::DrawBotName(const ParkourBot* asking, std::string& out) const {
    const NPBot::NameDatas* list = NameDatas.get();
    if (list == nullptr || list->Names.empty()) {
        out.clear();
        return;
    }
    auto taken = [&](const std::string& name) {
        return std::any_of(bots.begin(), bots.end(), [&](const engine::Ref<ParkourBot>& ref) {
            const ParkourBot* bot = ref.get();
            return bot != nullptr && bot != asking && bot->Profile().Name == name;
        });
    };
    // Counted, then the drawn one found by a second pass: no list of free names is made.
    int free = 0;
    for (const std::string& name : list->Names)
        if (!taken(name)) ++free;
    if (free > 0) {
        int drawn = engine::Random::Range(0, free);
        for (const std::string& name : list->Names) {
            if (taken(name)) continue;
            if (drawn-- == 0) {
                out.assign(name);  // into the bot's own string, which keeps its memory
                return;
            }
        }
    }
    const std::string& base = KilnExtension::ListExtension::RandomElement(list->Names);
    for (int suffix = 2;; ++suffix) {
        std::string name = base + " " + std::to_string(suffix);
        if (!taken(name)) {
            out = std::move(name);
            return;
        }
    }
}

void ParkourBotManager::UpdateConfigs() {
    for (const engine::Ref<ParkourBot>& ref : bots)
        if (ParkourBot* bot = ref.get()) bot->UpdateConfigs();
}

void ParkourBotManager::ClearBots() {
    // Taken out first: a bot recycled here must not report back into the list being emptied.
    std::vector<engine::Ref<ParkourBot>> leaving;
    leaving.swap(bots);
    for (const engine::Ref<ParkourBot>& ref : leaving)
        if (ParkourBot* bot = ref.get()) bot->Recycle();
}

void ParkourBotManager::Initialize(std::shared_ptr<ProfileData> playerProfile) {
    player = std::move(playerProfile);
    initialized = true;
}

const std::vector<std::shared_ptr<ProfileData>>& ParkourBotManager::GetProfiles() {
    profiles.clear();
    // Room for the player and the most bots at once, so a ranking shown while bots join does not
    // grow the list again and again.
    profiles.reserve(std::max(bots.size(), static_cast<std::size_t>(std::max(maxBotNum, 0))) + 1);
    if (player) profiles.push_back(player);
    for (const engine::Ref<ParkourBot>& ref : bots)
        if (ParkourBot* bot = ref.get()) profiles.push_back(bot->ProfilePtr());
    SortProfiles(profiles);
    return profiles;
}

void ParkourBotManager::SortProfiles(std::vector<std::shared_ptr<ProfileData>>& profiles) {
    // Highest stage first, then the earliest to reach it, ties in their given order. A stable
    // insertion sort: the ranking holds a few dozen profiles at most and is sorted every frame it
    // shows, where std::stable_sort would allocate its buffer each time.
    auto before = [](const std::shared_ptr<ProfileData>& a, const std::shared_ptr<ProfileData>& b) {
        if (a->Stage() != b->Stage()) return a->Stage() > b->Stage();
        return a->LastTimeUpdate() < b->LastTimeUpdate();
    };
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        std::shared_ptr<ProfileData> moving = std::move(profiles[i]);
        std::size_t j = i;
        for (; j > 0 && before(moving, profiles[j - 1]); --j) profiles[j] = std::move(profiles[j - 1]);
        profiles[j] = std::move(moving);
    }
}

void ParkourBotManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<ParkourBotManager>::Reflect(r);
    r.Field("NameDatas", NameDatas);
    r.Field("botPrefab", botPrefab);
    r.Field("minBotNum", minBotNum);
    r.Field("maxBotNum", maxBotNum);
    r.Field("startConfigs", startConfigs);
    r.Field("createDelayer", createDelayer);
    r.Field("test", test);
    r.Field("testType", testType);
    r.Field("testFull", testFull);
    r.Field("testIndex", testIndex);
}

}  // namespace NPBot

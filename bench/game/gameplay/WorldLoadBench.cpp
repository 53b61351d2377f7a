// The CPU cost of a world load per land: destroying the old lands, loading and placing the new
// ones with their obstacles, and the physics step that takes them in. The authored waits (0.1 s
// per land, 0.5 s around the load) are game time, not work: each frame here lasts long enough
// for a wait to pass, so only the frames' work is measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/detail/TweenCore.h"
#include "game/GameTypes.h"
#include "game/bot/JumperBotManager.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/IslandManager.h"
#include "game/ui/HomeGUI.h"
#include "kiln/gui/NoInternetGUI.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/gui/ListRankItem.h"
#include "npbot/gui/RankUI.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/GameSceneSession.h"

namespace {

// state.range(0): 1 parses the templates again for every load (nothing cached), 0 reuses them.
void BM_WorldLoadPerLand(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    RegisterAllGameTypes();
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    engine::PlayerPrefs::DeleteAll();
    engine::Loop loop;
    engine::Time::SetMaximumDeltaTime(0.6f);
    engine::Time::SetFixedDeltaTime(0.6f);
    auto worlds = engine::Resources::Load<ListWorldData>("Datas/_List/Worlds");
    WorldDatas* world = worlds->Datas[1].get();
    auto* islands = engine::GameObject::Create("Island Manager")->AddComponent<IslandManager>();
    const auto lands = static_cast<double>(world->Datas.size());

    // Warm the template cache and the pools.
    islands->Load(world, false, nullptr);
    loop.RunUntil([islands] { return !islands->IsLoading(); }, 200, 0.6f);

    std::size_t placed = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            engine::Resources::UnloadUnusedAssets();
            state.ResumeTiming();
        }
        const auto begin = std::chrono::steady_clock::now();
        islands->Load(world, false, nullptr);
        loop.RunUntil([islands] { return !islands->IsLoading(); }, 200, 0.6f);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(spent.count() / lands);
        placed = islands->Lands().size();
    }
    state.counters["lands"] = static_cast<double>(placed);
    loop.Reset();
    engine::Resources::ClearCache();
}
BENCHMARK(BM_WorldLoadPerLand)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One 1/60 s frame of the authored game scene once the standing world is loaded: the player on
// its land, every obstacle of the world running, the camera rig, the screens and the services.
// state.range(0): 1 with the home screen open (its clock saves "PlayTime" to the store every
// frame), 0 with it closed, so the difference is the clock's cost. state.range(1): 1 with the
// opponent bots racing, 0 with their managers switched off before the first bot joins. The
// store is open on a save folder, so each save reaches its journal as in the game.
// Counters: "allocs/frame" over the frames without an event that still allocates (the frames the
// steady-frame allocation test counts), "event allocs/frame" over all frames, "worker allocs/frame"
// the other threads' allocations over all frames.
void BM_GameSceneFrame(benchmark::State& state) {
    const bool homeOpen = state.range(0) != 0;
    const bool withBots = state.range(1) != 0;
    testsupport::GameSceneSession scene;
    if (const char* failed = scene.Load(1.0f / 60)) {
        state.SkipWithError(failed);
        return;
    }
    engine::Loop& loop = scene.loop;
    HomeGUI* home = scene.home;
    if (!homeOpen) home->Close();
    if (!withBots) {
        for (engine::Object* manager :
             {static_cast<engine::Object*>(engine::Object::FindObjectOfType<NPBot::ParkourBotManager>()),
              static_cast<engine::Object*>(engine::Object::FindObjectOfType<JumperBotManager>())}) {
            if (auto* c = engine::ObjectCast<engine::Component>(manager)) c->gameObject()->SetActive(false);
        }
        if (auto* racing = NPBot::ParkourBotManager::Ins())
            for (const engine::Ref<NPBot::ParkourBot>& bot : racing->createdBots())
                if (bot) engine::Object::Destroy(bot->gameObject());
    }
    // Let the screens, the first ad and the obstacles settle into their steady rhythm.
    for (int i = 0; i < 600; ++i) loop.Step(1.0f / 60);
    if (home->gameObject()->activeSelf() != homeOpen) {
        state.SkipWithError("the home screen is not in the state asked for");
        return;
    }
    int racingBots = 0;
    if (auto* racing = NPBot::ParkourBotManager::Ins())
        for (const engine::Ref<NPBot::ParkourBot>& bot : racing->createdBots())
            racingBots += bot && bot->gameObject()->activeInHierarchy() ? 1 : 0;
    if ((racingBots > 0) != withBots) {
        state.SkipWithError(withBots ? "no bot joined the race" : "bots still race with their managers off");
        return;
    }
    state.counters["bots"] = racingBots;
    const float playTime = engine::PlayerPrefs::GetFloat(HomeGUI::PlayTimeKey);
    // Frames with an event that still allocates, as the steady-frame allocation test names them:
    // a bot joins or leaves, the pool or the ranking instantiates a new copy, the ad network emits
    // or delivers an event, an analytics line is logged, the tween pool grows.
    auto* bots = NPBot::ParkourBotManager::Ins();
    auto* pool = KilnExtension::PoolObjects::Ins();
    auto* ads = dynamic_cast<engine::AdNetworkSimulator*>(&engine::Services::Ads());
    auto* analytics = dynamic_cast<engine::AnalyticsClient*>(&engine::Services::Analytics());
    auto* rank = engine::Object::FindObjectOfType<NPBot::RankUI>();
    auto eventMark = [&] {
        std::uint64_t mark = bots ? bots->joinCount() * 1000003 + bots->leaveCount() : 0;
        mark = mark * 1000003 + (pool ? pool->Created() : 0);
        mark = mark * 1000003 + (rank && rank->rankItems ? rank->rankItems->UsingItems().size() +
                                                               rank->rankItems->UnuseItems().size()
                                                         : 0);
        if (ads) {
            mark = mark * 1000003 + static_cast<std::uint64_t>(ads->emittedCount());
            mark = mark * 1000003 + static_cast<std::uint64_t>(ads->deliveredCount());
        }
        if (analytics) mark = mark * 1000003 + analytics->recordCount();
        return mark * 1000003 + engine::detail::TweenManager::Get().Made();
    };
    // The frame's own allocations (main thread) by kind of frame; the worker threads' (web
    // transfers, the store's sync) apart.
    long steadyAllocations = 0, eventAllocations = 0;
    std::int64_t steadyFrames = 0, eventFrames = 0;
    testsupport::countedThread = true;
    testsupport::oneThread = true;
    const long otherBefore = testsupport::otherThreadAllocations.load();
    for (auto _ : state) {
        const std::uint64_t before = eventMark();
        const long allocationsBefore = testsupport::allocations.load(std::memory_order_relaxed);
        testsupport::counting = true;
        loop.Step(1.0f / 60);
        testsupport::counting = false;
        const long n = testsupport::allocations.load(std::memory_order_relaxed) - allocationsBefore;
        if (eventMark() != before) {
            ++eventFrames;
            eventAllocations += n;
        } else {
            ++steadyFrames;
            steadyAllocations += n;
        }
    }
    testsupport::oneThread = false;
    testsupport::countedThread = false;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
    state.counters["event allocs/frame"] = static_cast<double>(steadyAllocations + eventAllocations) / frames;
    state.counters["event frames"] = static_cast<double>(eventFrames);
    state.counters["worker allocs/frame"] =
        static_cast<double>(testsupport::otherThreadAllocations.load() - otherBefore) / frames;
    if (homeOpen && !(engine::PlayerPrefs::GetFloat(HomeGUI::PlayTimeKey) > playTime))
        state.SkipWithError("the home screen's clock did not save");
    state.counters["lands"] = static_cast<double>(IslandManager::Ins()->Lands().size());
}
BENCHMARK(BM_GameSceneFrame)
    ->ArgNames({"home", "bots"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

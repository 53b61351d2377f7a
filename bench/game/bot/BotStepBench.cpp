// A game step with 30 jumper bots running world 1's lands 2 to 4 (bot logic, physics, navigation
// crowd and jump tweens), beside its raw floor in the same binary: a raw Bullet world of the same
// land boxes stepped at the same rate plus a raw dtCrowd of 30 agents on the same baked Detour
// mesh. The ratio of the two medians is the overhead of the engine and the bot logic.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RawBulletWorld.h"
#include "bench/support/RawCrowd.h"
#include "bench/support/SideBySide.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/detail/NavWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/data/IslandData.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/NameDatas.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr int kBots = 30;
constexpr float kStep = 0.02f;    // one physics step per frame
constexpr int kResetSteps = 200;  // bots go back to their start this often, untimed (4 s of game)
const char* const kLands[] = {"Land 2", "Land 3", "Land 4"};
constexpr int kFirstStage = 1;  // Land 2's stage

// The three lands placed as the island manager places them, each area baked and always on.
struct Course {
    std::vector<engine::GameObject*> lands;
    NPBot::ParkourAreaManager* areas = nullptr;
    bool ok = true;

    void Build() {
        areas = engine::GameObject::Create("Areas")->AddComponent<NPBot::ParkourAreaManager>();
        for (const char* name : kLands) {
            auto data = engine::Resources::Load<IslandData>(std::string("Datas/Islands/") + name);
            auto original = engine::Resources::Load<engine::Template>(std::string("Islands/") + name);
            if (!data || !original) {
                ok = false;
                return;
            }
            engine::GameObject* land = engine::Instantiate(original);
            land->transform()->SetPosition(data->ScenePosition);
            land->transform()->SetRotation(engine::Quaternion::Euler(data->SceneEulerAngles));
            lands.push_back(land);
            auto* area = land->GetComponent<NPBot::ParkourArea>();
            if (area == nullptr) {
                ok = false;
                return;
            }
            area->alwayActive = true;
            for (const auto& surface : area->surfaces)
                if (surface && !surface->BuildNavMesh().ok()) ok = false;
            areas->AddArea(area);
        }
        areas->FirstAreaIndex = kFirstStage;
    }
};

// Our side: 30 jumper bots racing the course (bot logic, physics, navigation crowd, jump tweens),
// sent back to their start every kResetSteps steps.
struct OurRace {
    engine::Loop& loop;
    NPBot::ParkourBotManager* manager = nullptr;
    bool ok = false;

    explicit OurRace(engine::Loop& l) : loop(l) {
        manager = engine::GameObject::Create("Bots")->AddComponent<NPBot::ParkourBotManager>();
        manager->botPrefab = engine::AssetRef<engine::Template>(std::string("Prefabs/Bots/Jumper Bot"));
        manager->NameDatas = engine::AssetRef<NPBot::NameDatas>(std::string("Datas/Bots/Bot Names"));
        manager->minBotNum = kBots;
        manager->maxBotNum = kBots;
        manager->test = true;  // the template's test configuration: no rests, no suicides
        manager->testIndex = NPBot::AreaIndex(kFirstStage, kFirstStage + 2);
        manager->Initialize(std::make_shared<NPBot::ProfileData>("", kFirstStage, true));
        manager->IsOn = true;
        for (int i = 0; i < kBots + 10; ++i) loop.Step(kStep);
        ok = static_cast<int>(manager->createdBots().size()) == kBots;
        if (!ok) return;
        // The puffs of a restart are not part of a running race: their pooling is counted elsewhere.
        for (const auto& bot : manager->createdBots())
            if (bot) bot->smokeEffect = engine::AssetRef<engine::Template>();
        // Warm: every path, tween and pool has been used; no bot gets near its leaving stage.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < kResetSteps; ++i) loop.Step(kStep);
            Restart();
        }
    }
    void Step() { loop.Step(kStep); }
    void Restart() {
        for (const auto& bot : manager->createdBots())
            if (bot) bot->Connect(NPBot::AreaIndex(kFirstStage, kFirstStage + 2), true);
    }
};

// The floor: the same land boxes in a raw Bullet world and 30 raw dtCrowd agents on the same
// Detour mesh, walking from the land 2 pad toward the land 4 pad, one 0.02 s step each.
class RawRace {
public:
    RawRace(const Course& course, dtNavMesh* navMesh) {
        for (engine::GameObject* land : course.lands) {
            for (engine::BoxCollider* box : land->GetComponentsInChildren<engine::BoxCollider>(true)) {
                const engine::Vector3 scale = box->transform()->lossyScale();
                const engine::Vector3 half(box->size().x * scale.x / 2, box->size().y * scale.y / 2,
                                           box->size().z * scale.z / 2);
                const engine::Vector3 p = box->transform()->TransformPoint(box->center());
                const engine::Quaternion q = box->transform()->rotation();
                raw.AddStatic(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)),
                              btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
            }
        }
        crowd = benchsupport::MakeRawCrowd(kBots, 0.4f, navMesh);
        first = course.areas->Areas().front().get();
        const NPBot::ParkourArea* last = course.areas->Areas().back().get();
        Nearest(last->FirstPointGroup->Points[0]->position(), goalRef, goalPos);
        Restart();
        for (int i = 0; i < kResetSteps; ++i) Step();
        Restart();
    }
    ~RawRace() { dtFreeCrowd(crowd); }
    RawRace(const RawRace&) = delete;
    RawRace& operator=(const RawRace&) = delete;

    void Step() {
        raw.World().stepSimulation(kStep, 1, kStep);
        crowd->update(kStep, nullptr);
    }
    void Restart() {
        for (int id : agents) crowd->removeAgent(id);
        agents.clear();
        for (int i = 0; i < kBots; ++i) {
            const auto& points = first->FirstPointGroup->Points;
            const engine::Vector3 start = points[static_cast<std::size_t>(i) % points.size()]->position() +
                                          engine::Vector3(0.3f * (i % 5), 0, 0.3f * (i / 5 % 3));
            dtPolyRef ref = 0;
            float pos[3];
            Nearest(start, ref, pos);
            const dtCrowdAgentParams params = benchsupport::RawAgentParams(0.4f, 1.8f, 24, 6, 2);
            const int id = crowd->addAgent(pos, &params);
            if (id >= 0) {
                crowd->requestMoveTarget(id, goalRef, goalPos);
                agents.push_back(id);
            }
        }
    }
    std::size_t Agents() const { return agents.size(); }

private:
    void Nearest(const engine::Vector3& p, dtPolyRef& ref, float* out) const {
        const float at[3] = {p.x, p.y, p.z};
        const float extents[3] = {1, 2, 1};
        crowd->getNavMeshQuery()->findNearestPoly(at, extents, crowd->getFilter(0), &ref, out);
    }

    benchsupport::RawBulletWorld raw;
    dtCrowd* crowd = nullptr;
    const NPBot::ParkourArea* first = nullptr;
    dtPolyRef goalRef = 0;
    float goalPos[3] = {};
    std::vector<int> agents;
};

// The course and its baked Detour mesh, or a skip with the reason.
bool Ready(benchmark::State& state, Course& course, dtNavMesh*& navMesh) {
    course.Build();
    if (!course.ok) {
        state.SkipWithError("the lands did not load or bake");
        return false;
    }
    engine::NavMesh::UpdatePending();
    navMesh = static_cast<dtNavMesh*>(engine::detail::NavWorld::Get().RawNavMesh());
    if (navMesh == nullptr) {
        state.SkipWithError("no Detour mesh");
        return false;
    }
    return true;
}

// One benchmark's loop, course and Detour mesh; the loop is reset and the cache cleared after,
// also when the benchmark skips.
struct BotBench {
    explicit BotBench(benchmark::State& state) {
        RegisterAllGameTypes();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        engine::PlayerPrefs::DeleteAll();
        engine::Random::InitState(7);
        ready = Ready(state, course, navMesh);
    }
    ~BotBench() {
        loop.Reset();
        engine::Resources::ClearCache();
    }
    BotBench(const BotBench&) = delete;
    BotBench& operator=(const BotBench&) = delete;

    engine::Loop loop;
    Course course;
    dtNavMesh* navMesh = nullptr;
    bool ready = false;
};

void BM_BotGameStep(benchmark::State& state) {
    BotBench bench(state);
    if (!bench.ready) return;
    OurRace ours(bench.loop);
    if (!ours.ok) {
        state.SkipWithError("the bots did not join");
        return;
    }
    int left = 0;
    const engine::ListenerId leaving = NPBot::ParkourBotManager::OnConnectNotify.Subscribe(
        [&left](const std::string&, bool connected) { left += connected ? 0 : 1; });
    int steps = 0;
    long allocations = 0;
    long countedSteps = 0;
    long allocatingSteps = 0;
    // The step right after a restart re-plans 30 paths and plays 30 puffs: not a steady one.
    for (auto _ : state) {
        const bool steady = steps > 0;
        testsupport::allocations = 0;
        testsupport::counting = steady;
        ours.Step();
        testsupport::counting = false;
        if (steady) {
            allocations += testsupport::allocations;
            if (testsupport::allocations > 0) ++allocatingSteps;
            ++countedSteps;
        }
        if (++steps == kResetSteps) {
            state.PauseTiming();
            ours.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
    NPBot::ParkourBotManager::OnConnectNotify.Unsubscribe(leaving);
    state.counters["bots"] = static_cast<double>(ours.manager->createdBots().size());
    state.counters["left"] = left;  // 0: the population stayed as it was
    state.counters["allocating_steps"] = static_cast<double>(allocatingSteps);
    state.counters["steps"] = static_cast<double>(countedSteps);
    state.counters["allocs_per_step"] =
        countedSteps > 0 ? static_cast<double>(allocations) / countedSteps : 0;
}
BENCHMARK(BM_BotGameStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RawFloorStep(benchmark::State& state) {
    BotBench bench(state);
    if (!bench.ready) return;
    RawRace raw(bench.course, bench.navMesh);
    int steps = 0;
    for (auto _ : state) {
        raw.Step();
        if (++steps == kResetSteps) {
            state.PauseTiming();
            raw.Restart();
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = static_cast<double>(raw.Agents());
}
BENCHMARK(BM_RawFloorStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Both side by side in the same iterations: the time is ours, `ratio` is ours / raw.
void BM_BotStepRatio(benchmark::State& state) {
    BotBench bench(state);
    if (!bench.ready) return;
    OurRace ours(bench.loop);
    if (!ours.ok) {
        state.SkipWithError("the bots did not join");
        return;
    }
    RawRace raw(bench.course, bench.navMesh);
    int steps = 0;
    benchsupport::SideBySide(
        state, [&] { ours.Step(); }, [&] { raw.Step(); },
        [&] {
            if (++steps < kResetSteps) return;
            ours.Restart();
            raw.Restart();
            steps = 0;
        });
}
BENCHMARK(BM_BotStepRatio)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

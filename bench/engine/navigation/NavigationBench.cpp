// Navigation costs on the authored lands: baking a land's surface, putting its kept tiles back into
// the mesh, and one crowd update of 30 agents running on a baked land, next to the raw floor: a bare
// dtCrowd with 30 agents on the same mesh, the same settings and the same errands.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/RawCrowd.h"
#include "bench/support/SideBySide.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/RegisterNavigationTypes.h"
#include "engine/navigation/detail/NavWorld.h"
#include "game/GameTypes.h"

namespace {

using namespace engine;

constexpr int kAgents = 30;
constexpr float kDt = 1.0f / 60.0f;

// A land template placed at the origin with a surface on its root (added when it has none).
NavMeshSurface* PlaceLand(int number) {
    auto tmpl = Resources::Load<Template>("Islands/Land " + std::to_string(number));
    if (!tmpl) return nullptr;
    GameObject* land = Instantiate(tmpl);
    if (!land) return nullptr;
    NavMeshSurface* surface = land->GetComponent<NavMeshSurface>();
    if (!surface) surface = land->AddComponent<NavMeshSurface>();
    return surface;
}

void Setup() {
    RegisterAllGameTypes();
    Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
}

// state.range(0): the land's number.
void BM_BakeLand(benchmark::State& state) {
    Setup();
    Loop loop;
    NavMeshSurface* surface = PlaceLand(static_cast<int>(state.range(0)));
    if (!surface) {
        state.SkipWithError("land template missing");
        return;
    }
    int tiles = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const Status built = surface->BuildNavMesh();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        if (!built.ok()) {
            state.SkipWithError(built.error().c_str());
            break;
        }
        state.SetIterationTime(spent.count());
        tiles = surface->tileCount();
    }
    state.counters["tiles"] = tiles;
    loop.Reset();
}
BENCHMARK(BM_BakeLand)->DenseRange(1, 9)->UseManualTime()->Unit(benchmark::kMillisecond);

// A baked land switched off and on again: its kept tiles rebuilt for Detour and joined to the mesh.
void BM_AddBakedLand(benchmark::State& state) {
    Setup();
    Loop loop;
    NavMeshSurface* surface = PlaceLand(static_cast<int>(state.range(0)));
    if (!surface || !surface->BuildNavMesh().ok()) {
        state.SkipWithError("land did not bake");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        surface->SetEnabled(false);
        NavMesh::UpdatePending();
        state.ResumeTiming();
        surface->SetEnabled(true);
        NavMesh::UpdatePending();
    }
    loop.Reset();
}
BENCHMARK(BM_AddBakedLand)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// Errands: points on the land's mesh, sampled on a grid, that agents run between.
std::vector<Vector3> Errands() {
    std::vector<Vector3> points;
    for (float x = -30; x <= 30; x += 3) {
        for (float z = -30; z <= 30; z += 3) {
            for (float y = -5; y <= 25; y += 2) {
                NavMeshHit hit;
                if (!NavMesh::SamplePosition({x, y, z}, hit, 1.0f, NavMesh::AllAreas)) continue;
                bool seen = false;
                for (const Vector3& p : points) seen = seen || Vector3::Distance(p, hit.position) < 1;
                if (!seen) points.push_back(hit.position);
            }
        }
    }
    return points;
}

// Keeps the points that the one nearest the land's origin (its start pad) reaches by a complete
// path (one connected area); a small walkable top elsewhere (a gate's lintel) is left out.
std::vector<Vector3> Connected(std::vector<Vector3> points) {
    std::vector<Vector3> out;
    if (points.empty()) return out;
    std::stable_sort(points.begin(), points.end(),
                     [](const Vector3& a, const Vector3& b) { return a.sqrMagnitude() < b.sqrMagnitude(); });
    NavMeshPath path;
    for (const Vector3& p : points) {
        if (out.empty() || (NavMesh::CalculatePath(out.front(), p, NavMesh::AllAreas, path) &&
                            path.status() == NavMeshPathStatus::PathComplete))
            out.push_back(p);
    }
    return out;
}

struct CrowdScene {
    Loop loop;
    std::vector<Vector3> points;
    bool ok = false;

    explicit CrowdScene(int land) {
        Setup();
        NavMeshSurface* surface = PlaceLand(land);
        ok = surface && surface->BuildNavMesh().ok();
        if (ok) points = Connected(Errands());
        ok = ok && points.size() >= 8;
    }
    ~CrowdScene() { loop.Reset(); }

    // Agent i's errand number k.
    const Vector3& Errand(int i, int k) const { return points[(i * 7 + k * 3) % points.size()]; }
};

// 30 of our agents on the scene's land; each takes a new errand every 2 s, staggered.
struct OurAgents {
    const CrowdScene& scene;
    std::vector<NavMeshAgent*> agents;
    int frame = 0;

    explicit OurAgents(const CrowdScene& s) : scene(s) {
        for (int i = 0; i < kAgents; ++i) {
            GameObject* go = GameObject::Create("Agent");
            go->transform()->SetPosition(scene.Errand(i, 0));
            NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
            a->SetSpeed(5);
            a->SetAcceleration(20);
            // The raw crowd crosses the land's links on its own; so do these, or they would stand
            // waiting at each link's start for a caller that never comes.
            a->autoTraverseOffMeshLink = true;
            agents.push_back(a);
        }
    }
    // One crowd update with its transform writes.
    void Step() {
        for (int i = 0; i < kAgents; ++i) {
            if ((frame + i * 4) % 120 == 0) agents[i]->SetDestination(scene.Errand(i, frame / 120 + 1));
        }
        detail::NavWorld::Get().CrowdUpdate(kDt);
        ++frame;
    }
    double Neighbours() const {
        auto* crowd = static_cast<dtCrowd*>(detail::NavWorld::Get().RawCrowd());
        double n = 0;
        for (int i = 0; i < crowd->getAgentCount(); ++i)
            n += crowd->getAgent(i)->active ? crowd->getAgent(i)->nneis : 0;
        return n;
    }
    double Moving() const {
        auto* crowd = static_cast<dtCrowd*>(detail::NavWorld::Get().RawCrowd());
        double n = 0;
        for (int i = 0; i < crowd->getAgentCount(); ++i)
            if (crowd->getAgent(i)->active) n += dtVlen(crowd->getAgent(i)->vel) > 0.2f ? 1 : 0;
        return n;
    }
};

// The raw floor: a bare dtCrowd on the same mesh with the agents' settings, the same obstacle
// avoidance and the same errands.
struct RawAgents {
    const CrowdScene& scene;
    dtCrowd* crowd = nullptr;
    int ids[kAgents];
    int frame = 0;

    explicit RawAgents(const CrowdScene& s) : scene(s) {
        auto* mesh = static_cast<dtNavMesh*>(detail::NavWorld::Get().RawNavMesh());
        crowd = benchsupport::MakeRawCrowd(NavMeshAgent::kMaxAgents, 2.0f, mesh);
        crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
        // The engine's agents at their default priority (50 of 0..99).
        const dtCrowdAgentParams p =
            benchsupport::RawAgentParams(0.5f, 2.0f, 20, 5, 0.5f + 3.0f * 50.0f / 99.0f);
        for (int i = 0; i < kAgents; ++i) {
            const Vector3 v = scene.Errand(i, 0);
            const float pos[3] = {v.x, v.y, v.z};
            ids[i] = crowd->addAgent(pos, &p);
        }
    }
    ~RawAgents() { dtFreeCrowd(crowd); }

    void Step() {
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        for (int i = 0; i < kAgents; ++i) {
            if ((frame + i * 4) % 120 != 0) continue;
            const Vector3 v = scene.Errand(i, frame / 120 + 1);
            const float target[3] = {v.x, v.y, v.z};
            const float ext[3] = {1, 2, 1};
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(target, ext, crowd->getFilter(0), &ref, nearest);
            if (ref) crowd->requestMoveTarget(ids[i], ref, nearest);
        }
        crowd->update(kDt, nullptr);
        ++frame;
    }
    double Neighbours() const {
        double n = 0;
        for (int i = 0; i < kAgents; ++i) n += crowd->getAgent(ids[i])->nneis;
        return n;
    }
    double Moving() const {
        double n = 0;
        for (int i = 0; i < kAgents; ++i) n += dtVlen(crowd->getAgent(ids[i])->vel) > 0.2f ? 1 : 0;
        return n;
    }
};

void BM_CrowdUpdate30(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("land did not bake into a connected mesh");
        return;
    }
    OurAgents ours(scene);
    for (int i = 0; i < 600; ++i) ours.Step();
    for (auto _ : state) ours.Step();
    int onMesh = 0;
    for (NavMeshAgent* a : ours.agents) onMesh += a->isOnNavMesh() ? 1 : 0;
    state.counters["agents"] = onMesh;
    state.counters["errands"] = static_cast<double>(scene.points.size());
}
BENCHMARK(BM_CrowdUpdate30)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_RawDetourCrowd30(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("land did not bake into a connected mesh");
        return;
    }
    RawAgents raw(scene);
    for (int i = 0; i < 600; ++i) raw.Step();
    for (auto _ : state) raw.Step();
}
BENCHMARK(BM_RawDetourCrowd30)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

// Both side by side, frame by frame (taking turns at going first), so the machine's load falls on
// both alike: the time is ours,
// `ratio` is ours / raw over the same frames, and the neighbour counts show both do the same work.
void BM_CrowdRatio30(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("land did not bake into a connected mesh");
        return;
    }
    OurAgents ours(scene);
    RawAgents raw(scene);
    for (int i = 0; i < 600; ++i) {
        ours.Step();
        raw.Step();
    }
    double oursNeighbours = 0, rawNeighbours = 0, oursMoving = 0, rawMoving = 0;
    benchsupport::SideBySide(
        state, [&] { ours.Step(); }, [&] { raw.Step(); },
        [&] {
            oursNeighbours += ours.Neighbours();
            rawNeighbours += raw.Neighbours();
            oursMoving += ours.Moving();
            rawMoving += raw.Moving();
        });
    state.counters["neighbours"] = benchmark::Counter(oursNeighbours, benchmark::Counter::kAvgIterations);
    state.counters["raw_neighbours"] = benchmark::Counter(rawNeighbours, benchmark::Counter::kAvgIterations);
    state.counters["moving"] = benchmark::Counter(oursMoving, benchmark::Counter::kAvgIterations);
    state.counters["raw_moving"] = benchmark::Counter(rawMoving, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CrowdRatio30)->Arg(3)->Arg(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// A steady frame of the game scene, with the home screen open and the bots running, allocates
// nothing on the heap, and neither do the frames of the recurring events (connectivity probes,
// queued callbacks, pool traffic, bots changing state or leaving, journal folds). Frames with one
// of the events that still allocate, each named with its reason below, are left out of the count.
#include <execinfo.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/detail/TweenCore.h"
#include "game/GameTypes.h"
#include "game/gameplay/IslandManager.h"
#include "game/ui/HomeGUI.h"
#include "kiln/gui/NoInternetGUI.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/gui/ListRankItem.h"
#include "npbot/gui/RankUI.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/CountingDynamicCast.h"
#include "tests/support/GameSceneSession.h"

namespace {

constexpr float kFrame = 1.0f / 60;  // [s]
constexpr int kWarmFrames = 3600;
constexpr int kCountedFrames = 600;

// SKYHOP_ALLOC_TRACE=1 prints the call stack of each counted allocation to stderr.
void PrintStack(std::size_t size) {
    void* frames[48];
    const int n = ::backtrace(frames, 48);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

// SKYHOP_CAST_TRACE=1 prints the classes and call stack of each counted dynamic_cast to stderr.
void PrintCastStack(const std::type_info& from, const std::type_info& to) {
    void* frames[48];
    const int n = ::backtrace(frames, 48);
    std::fprintf(stderr, "--- dynamic_cast from %s to %s\n", from.name(), to.name());
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

struct CastBase {
    virtual ~CastBase() = default;
};
struct CastDerived : CastBase {};
struct CastOther : CastBase {};

// Out of line, so the compiler cannot see the object's class and fold the cast away.
[[gnu::noinline]] CastDerived* AsDerived(CastBase* b) {
    return dynamic_cast<CastDerived*>(b);
}

TEST(CountingDynamicCastTest, FailedAndSucceededDowncastsAreCountedOnlyWhileCountingIsOn) {
    CastDerived derived;
    CastOther other;
    testsupport::dynamicCasts = 0;
    EXPECT_NE(AsDerived(&derived), nullptr);
    EXPECT_EQ(testsupport::dynamicCasts.load(), 0);
    testsupport::countingCasts = true;
    EXPECT_EQ(AsDerived(&derived), &derived);
    EXPECT_EQ(AsDerived(&other), nullptr);
    testsupport::countingCasts = false;
    EXPECT_EQ(testsupport::dynamicCasts.load(), 2);
}

std::size_t Rows(const NPBot::ListRankItem& list) {
    return list.UsingItems().size() + list.UnuseItems().size();
}

// Each bot's current state and running routines: entering a state for the first time makes it,
// and a routine (falling, leaving) gets its frame when it starts.
void StatesOf(const NPBot::ParkourBotManager& bots, std::vector<std::pair<const void*, int>>& out) {
    out.clear();
    for (const engine::Ref<NPBot::ParkourBot>& bot : bots.createdBots())
        out.emplace_back(bot ? bot->Machine().CurrentState() : nullptr, bot ? bot->RunningRoutineCount() : 0);
}

TEST(SteadyFrameAllocationTest, TheGameSceneWithTheHomeScreenAndBotsAllocatesNothingPerFrame) {
    testsupport::GameSceneSession scene;
    const char* failed = scene.Load(kFrame);
    ASSERT_EQ(failed, nullptr) << failed;
    engine::Loop& loop = scene.loop;
    HomeGUI* home = scene.home;
    for (int i = 0; i < kWarmFrames; ++i) loop.Step(kFrame);
    ASSERT_TRUE(home->gameObject()->activeInHierarchy());

    auto* bots = NPBot::ParkourBotManager::Ins();
    ASSERT_NE(bots, nullptr);
    ASSERT_GT(bots->createdBots().size(), 0u);
    auto* watcher = engine::Object::FindObjectOfType<KilnExtension::GUI::NoInternetGUI>();
    ASSERT_NE(watcher, nullptr);
    auto* pool = KilnExtension::PoolObjects::Ins();
    auto* ads = dynamic_cast<engine::AdNetworkSimulator*>(&engine::Services::Ads());
    auto* analytics = dynamic_cast<engine::AnalyticsClient*>(&engine::Services::Analytics());
    auto* rank = engine::Object::FindObjectOfType<NPBot::RankUI>();
    ASSERT_TRUE(rank != nullptr && rank->rankItems);

    // What happened in a frame, read before and after it.
    struct Snapshot {
        std::size_t rows = 0, tweensMade = 0;
        bool probing = false;
        std::uint64_t poolTraffic = 0, poolCreated = 0, folds = 0;
        std::size_t queued = 0;
        int adLoads = 0, adEmitted = 0, adDelivered = 0;
        std::uint64_t analytics = 0, joins = 0, leaves = 0;
    };
    auto snapshot = [&](Snapshot& out, std::vector<std::pair<const void*, int>>& states) {
        out.joins = bots->joinCount();
        out.leaves = bots->leaveCount();
        out.rows = Rows(*rank->rankItems);
        out.tweensMade = engine::detail::TweenManager::Get().Made();
        out.probing = watcher->isRequesting;
        out.poolTraffic = pool->Traffic();
        out.poolCreated = pool->Created();
        out.folds = engine::PlayerPrefs::foldCount();
        out.queued = engine::MainThread::Pending();
        out.adLoads = ads ? ads->loadCount() : 0;
        out.adEmitted = ads ? ads->emittedCount() : 0;
        out.adDelivered = ads ? ads->deliveredCount() : 0;
        out.analytics = analytics ? analytics->recordCount() : 0;
        StatesOf(*bots, states);
    };
    // Each kind of event; `excused` ones still allocate, for the reason given. A frame with an
    // excused event is left out of the steady count; every other frame, events or not, must
    // allocate nothing.
    struct Kind {
        const char* name;
        bool excused;
        int frames = 0;
        long allocations = 0;  // in the frames it happened in (shared with other kinds there)
    };
    enum {
        Probe,
        Queue,
        Pool,
        State,
        Join,
        Leave,
        NewCopy,
        NewRow,
        AdLoad,
        AdEvent,
        Analytics,
        Fold,
        TweenPeak,
        kKinds
    };
    Kind kinds[kKinds] = {
        {"connectivity probe starts or ends", false},
        {"callbacks queued or delivered", false},
        {"pool hands out or parks", false},
        {"bot changes state or routines", false},
        // The game's skin draw for a joining bot copies an asset reference and looks it up by
        // a new path string (game/: JumperBotManager::GetRandomSkinData), and its name label and
        // the ranking's "Connected" line copy their text (engine::Text::SetText takes it by value).
        {"bot joins", true},
        // The ranking's "Disconnected" line, the same copy of its text.
        {"bot leaves", true},
        // Instantiating a tree of objects (a pool's copy of a template used this often for the
        // first time, a ranking row for one more bot than ever): loading, not a steady frame.
        {"pool makes a new copy", true},
        {"ranking makes a new row", true},
        {"ad network starts a load", false},
        // The ad simulator's events carry copies of an AdInfo (strings) through the queue, and
        // the revenue callbacks log analytics and attribution lines built with the JSON library.
        {"ad network emits or delivers an event", true},
        // An analytics line (a timed engagement event, an ad's impression) is built with the
        // JSON library, its parameters are copied on the way (api/logevent), and its text is kept
        // as a string of its own in the upload queue until it is sent (engine/services).
        {"analytics line logged", true},
        {"preferences journal folded", false},
        // More tweens of a kind at once than ever before: its pool makes a batch (warming).
        {"tween pool grows", true},
    };

    // The frame's own allocations: the web requests' worker thread is left out.
    testsupport::countedThread = true;
    testsupport::oneThread = true;
    if (std::getenv("SKYHOP_ALLOC_TRACE")) testsupport::onAllocation = PrintStack;
    testsupport::countedCastThread = true;
    testsupport::oneThreadCasts = true;
    if (std::getenv("SKYHOP_CAST_TRACE")) {
        // The first backtrace loads the unwinder (allocating): not inside a counted frame.
        void* warm[1];
        ::backtrace(warm, 1);
        testsupport::onDynamicCast = PrintCastStack;
    }
    long steadyCasts = 0;
    int castingFrames = 0;
    std::vector<std::pair<const void*, int>> statesBefore, statesAfter;
    statesBefore.reserve(256);
    statesAfter.reserve(256);
    Snapshot before, after;
    int steadyFrames = 0, allocatingFrames = 0, excusedFrames = 0;
    long steadyAllocations = 0, excusedAllocations = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        snapshot(before, statesBefore);
        if (testsupport::onAllocation) std::fprintf(stderr, "=== frame %d\n", i);
        testsupport::allocations = 0;
        testsupport::dynamicCasts = 0;
        testsupport::counting = true;
        testsupport::countingCasts = true;
        loop.Step(kFrame);
        testsupport::countingCasts = false;
        testsupport::counting = false;
        const long n = testsupport::allocations.load();
        const long casts = testsupport::dynamicCasts.load();
        snapshot(after, statesAfter);
        bool happened[kKinds] = {};
        happened[Probe] = after.probing != before.probing;
        happened[Queue] = before.queued > 0 || after.queued > 0;
        happened[Pool] = after.poolTraffic != before.poolTraffic;
        happened[State] = statesAfter != statesBefore;
        happened[Join] = after.joins != before.joins;
        happened[Leave] = after.leaves != before.leaves;
        happened[NewCopy] = after.poolCreated != before.poolCreated;
        happened[NewRow] = after.rows != before.rows;
        happened[AdLoad] = after.adLoads != before.adLoads;
        happened[AdEvent] = after.adEmitted != before.adEmitted || after.adDelivered != before.adDelivered;
        happened[Analytics] = after.analytics != before.analytics;
        happened[Fold] = after.folds != before.folds;
        happened[TweenPeak] = after.tweensMade != before.tweensMade;
        bool excused = false;
        for (int k = 0; k < kKinds; ++k) {
            if (!happened[k]) continue;
            ++kinds[k].frames;
            kinds[k].allocations += n;
            excused = excused || kinds[k].excused;
        }
        if (excused) {
            ++excusedFrames;
            excusedAllocations += n;
            if (testsupport::onAllocation) std::fprintf(stderr, "=== event\n");
            continue;
        }
        ++steadyFrames;
        steadyAllocations += n;
        if (n > 0) ++allocatingFrames;
        steadyCasts += casts;
        if (casts > 0) ++castingFrames;
    }
    testsupport::onAllocation = nullptr;
    testsupport::onDynamicCast = nullptr;
    testsupport::oneThreadCasts = false;
    testsupport::countedCastThread = false;
    testsupport::oneThread = false;
    testsupport::countedThread = false;
    std::fprintf(stderr, "%d steady frames with %ld allocations; %d excused frames with %ld allocations\n",
                 steadyFrames, steadyAllocations, excusedFrames, excusedAllocations);
    for (const Kind& k : kinds)
        std::fprintf(stderr, "  %-40s %-8s %3d frames, %4ld allocations\n", k.name,
                     k.excused ? "excused" : "counted", k.frames, k.allocations);
    // Events are rare: most frames are steady ones, and the counted kinds did happen.
    EXPECT_GE(steadyFrames, kCountedFrames * 3 / 4);
    EXPECT_GT(kinds[Probe].frames, 0);
    EXPECT_GT(kinds[Queue].frames, 0);
    EXPECT_GT(kinds[Pool].frames, 0);
    EXPECT_GT(kinds[State].frames, 0);
    EXPECT_EQ(steadyAllocations, 0) << "in " << allocatingFrames << " of " << steadyFrames
                                    << " frames without an excused event";
    // Types on a steady frame's paths are told by their declared type or cached pointers.
    EXPECT_EQ(steadyCasts, 0) << "dynamic_casts in " << castingFrames << " of " << steadyFrames
                              << " frames without an excused event (SKYHOP_CAST_TRACE=1 prints their stacks)";
}

}  // namespace

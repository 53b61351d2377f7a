// A steady frame of the game scene, with the home screen open and the bots running, allocates
// nothing on the heap. Frames with an occasional event (a bot joining, changing state or leaving,
// a connectivity probe, an ad network callback) are told apart and left out of the count.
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
    RegisterAllGameTypes();
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    std::string saveDir = (std::filesystem::temp_directory_path() / "skyhop-alloc-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(saveDir.data()), nullptr);
    ASSERT_TRUE(engine::PlayerPrefs::Open(saveDir));
    engine::PlayerPrefs::DeleteAll();
    // The connectivity watcher reads a local file: a test never reaches a public host.
    const std::string probe =
        "file://" +
        std::filesystem::absolute(SKYHOP_SOURCE_DIR "/content/Settings/Connectivity.json").string();
    ::setenv(KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV, probe.c_str(), 1);
    {
        engine::Loop loop;
        engine::SceneManager::SetBuildList({"Loading", "Game"});
        engine::InstallSceneBuilder();
        engine::SceneManager::LoadScene(1);
        loop.RunUntil([] { return IslandManager::Ins() != nullptr && IslandManager::Ins()->IsInitilized; },
                      3000, kFrame);
        ASSERT_TRUE(IslandManager::Ins() != nullptr && IslandManager::Ins()->IsInitilized);
        loop.RunUntil([] { return engine::Object::FindObjectOfType<HomeGUI>() != nullptr; }, 3000, kFrame);
        auto* home = engine::Object::FindObjectOfType<HomeGUI>();
        ASSERT_NE(home, nullptr);
        for (int i = 0; i < kWarmFrames; ++i) loop.Step(kFrame);
        ASSERT_TRUE(home->gameObject()->activeInHierarchy());

        auto* bots = NPBot::ParkourBotManager::Ins();
        ASSERT_NE(bots, nullptr);
        ASSERT_GT(bots->createdBots().size(), 0u);
        auto* watcher = engine::Object::FindObjectOfType<KilnExtension::GUI::NoInternetGUI>();
        ASSERT_NE(watcher, nullptr);
        auto* pool = KilnExtension::PoolObjects::Ins();
        auto* ads = dynamic_cast<engine::AdNetworkSimulator*>(&engine::Services::Ads());
        auto* rank = engine::Object::FindObjectOfType<NPBot::RankUI>();
        ASSERT_TRUE(rank != nullptr && rank->rankItems);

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
        int steadyFrames = 0, allocatingFrames = 0, eventFrames = 0;
        long steadyAllocations = 0, eventAllocations = 0;
        for (int i = 0; i < kCountedFrames; ++i) {
            const std::size_t botsBefore = bots->createdBots().size();
            const bool probingBefore = watcher->isRequesting;
            const std::uint64_t poolBefore = pool->Traffic();
            StatesOf(*bots, statesBefore);
            const bool callbacks = engine::MainThread::Pending() > 0;
            const int adLoads = ads ? ads->loadCount() : 0;
            const std::size_t rowsBefore = Rows(*rank->rankItems);
            const std::uint64_t foldsBefore = engine::PlayerPrefs::foldCount();
            const std::size_t tweensBefore = engine::detail::TweenManager::Get().Made();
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
            StatesOf(*bots, statesAfter);
            // Not a steady frame: a connectivity probe starts or ends (about once a second), a bot
            // joins or leaves, or the pool hands an object out or parks it (bots reviving and
            // leaving, their labels), the ranking makes its row for a bot that joined, or a bot
            // changes state (falling, resting, dying), or queued work from another thread is
            // delivered or queued (a probe's answer, an ad network's callback, a banner's impression
            // and the events they log), the ad network starts loading an ad, or the preferences'
            // journal is folded into a new snapshot (its text is made on this thread), or more tweens
            // run at once than ever before (bots jumping together) and the tween pool grows.
            if (engine::detail::TweenManager::Get().Made() != tweensBefore ||
                engine::PlayerPrefs::foldCount() != foldsBefore || callbacks ||
                engine::MainThread::Pending() > 0 || (ads && ads->loadCount() != adLoads) ||
                statesAfter != statesBefore || bots->createdBots().size() != botsBefore ||
                watcher->isRequesting != probingBefore || pool->Traffic() != poolBefore ||
                Rows(*rank->rankItems) != rowsBefore) {
                ++eventFrames;
                if (testsupport::onAllocation) std::fprintf(stderr, "=== event\n");
                eventAllocations += n;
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
        std::fprintf(stderr, "%d steady frames; %d event frames with %ld allocations\n", steadyFrames,
                     eventFrames, eventAllocations);
        // Events are rare: most frames are steady ones.
        EXPECT_GE(steadyFrames, kCountedFrames * 3 / 4);
        EXPECT_EQ(steadyAllocations, 0)
            << "in " << allocatingFrames << " of " << steadyFrames << " steady frames";
        // Types on a steady frame's paths are told by their declared type or cached pointers.
        EXPECT_EQ(steadyCasts, 0) << "dynamic_casts in " << castingFrames << " of " << steadyFrames
                                  << " steady frames (SKYHOP_CAST_TRACE=1 prints their stacks)";
        loop.Reset();
    }
    engine::Resources::ClearCache();
    ::unsetenv(KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV);
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(saveDir, ec);
}

}  // namespace

// Costs of saving preferences: a whole store of 1,000 keys written into a new snapshot, and the
// per-frame save of one changed value (or a respawn point) in a store of 200 keys, with records
// stored through the mapped journal and, beside it, written with pwrite(). The medians are the
// counters median_us; the time column is the mean.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PrefsStore.h"

namespace {

using engine::PlayerPrefs;
using Clock = std::chrono::steady_clock;

// A save folder that exists for one benchmark run (in the temporary folder: on a disk, not a
// tmpfs, on most machines).
class TempStore {
public:
    explicit TempStore(bool mapped = true) {
        std::string pattern = (std::filesystem::temp_directory_path() / "skyhop-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir = pattern;
        engine::prefs::CurrentStore().SetJournalMapping(mapped);
        PlayerPrefs::Open(dir);
    }
    ~TempStore() {
        PlayerPrefs::Close();
        engine::prefs::CurrentStore().SetJournalMapping(true);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
};

void Fill(int keys, int round) {
    for (int k = 0; k < keys; ++k) {
        const std::string key = "key_" + std::to_string(k);
        switch (k % 3) {
            case 0:
                PlayerPrefs::SetInt(key, k + round);
                break;
            case 1:
                PlayerPrefs::SetFloat(key, 0.1f * static_cast<float>(k + round));
                break;
            default:
                PlayerPrefs::SetString(key, "value " + std::to_string(k + round) + " \"quoted\"");
                break;
        }
    }
}

void Report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
}

// DeleteAll, refill 1,000 keys, then what quitting does: one journal record and a fresh
// prefs.json (written, fsynced, renamed, folder fsynced).
void BM_FullSave1000Keys(benchmark::State& state) {
    TempStore store;
    std::vector<double> us;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        PlayerPrefs::DeleteAll();
        Fill(1000, ++round);
        PlayerPrefs::OnQuit();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        us.push_back(elapsed * 1e6);
    }
    Report(state, us);
}
BENCHMARK(BM_FullSave1000Keys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// Times `change(frame)` and the Save() after it, once per iteration, on a store of 200 keys whose
// records are stored through the mapped journal (mapped) or written with pwrite(); background
// folds included.
template <class Change>
void TimeSaves(benchmark::State& state, bool mapped, Change change) {
    TempStore store(mapped);
    Fill(200, 0);
    PlayerPrefs::OnQuit();
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    int frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        change(++frame);
        PlayerPrefs::Save();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(elapsed);
        us.push_back(elapsed * 1e6);
    }
    Report(state, us);
}

// One value changed per frame (a play-time clock), saved each time.
void BM_OneValueSave200Keys(benchmark::State& state) {
    TimeSaves(state, true, [](int frame) { PlayerPrefs::SetInt("PlayTime", frame); });
}
BENCHMARK(BM_OneValueSave200Keys)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The home screen's play-time clock: one changed float per frame, with the records stored through
// the mapped journal (mapped:1) or written with pwrite() (mapped:0).
void BM_OneFloatSave200Keys(benchmark::State& state) {
    TimeSaves(state, state.range(0) != 0,
              [](int frame) { PlayerPrefs::SetFloat("PlayTime", static_cast<float>(frame) / 60); });
}
BENCHMARK(BM_OneFloatSave200Keys)
    ->ArgName("mapped")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000);

// A respawn point saved every physics step: three floats.
void BM_RespawnPointSave200Keys(benchmark::State& state) {
    TimeSaves(state, true, [](int frame) {
        const float x = 0.02f * static_cast<float>(frame);
        PlayerPrefs::SetFloat("CheckpointX", x);
        PlayerPrefs::SetFloat("CheckpointY", 12.5f + x);
        PlayerPrefs::SetFloat("CheckpointZ", -x);
    });
}
BENCHMARK(BM_RespawnPointSave200Keys)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

// What survives damage and crashes: the backup fallback, leftover temporary files, torn journal
// records, killed processes (also in the middle of background folds), a refused write, and a
// second process on the same folder.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PrefsStore.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using json = nlohmann::json;
namespace fs = std::filesystem;

// Damages the files of a prefs folder, or kills a process that is writing them, and checks what
// the next Open recovers. Recovery starts from prefs.json, or from prefs.json.bak if that is
// missing or damaged, and then replays the journal up to its first bad record. Most tests compare
// the recovered keys through Contents and count the log lines, since a loss must be reported once
// and a clean recovery must stay silent. Many then open the folder again to show that the first
// recovery left sound files behind.
class PrefsDurabilityTest : public prefs_test::PrefsFolderTest {
protected:
    // The keys a..z present in the store, with their integer values, as "a=1 b=2".
    static std::string Contents() {
        std::string out;
        // Going through the letters gives a fixed order whatever the order of the writes. Longer
        // keys such as "big" do not appear here and are read separately.
        for (char c = 'a'; c <= 'z'; ++c) {
            const std::string key(1, c);
            if (!PlayerPrefs::HasKey(key)) continue;
            if (!out.empty()) out += ' ';
            // A key that exists with another kind would show up as -1 instead of being skipped.
            out += key + "=" + std::to_string(PlayerPrefs::GetInt(key, -1));
        }
        return out;
    }
};

constexpr const char* kGood = "{\"a\": {\"int\": 1}, \"b\": {\"int\": 2}}\n";
// Its value for "a" differs from the one in kGood, so the result tells which file was loaded: "a=1
// b=2" or "a=0".
constexpr const char* kOlder = "{\"a\": {\"int\": 0}}\n";
// No file at all, which is a different case from a file of zero length.
constexpr const char* kMissing = nullptr;

TEST_F(PrefsDurabilityTest, DamagedSnapshotFallsBackToTheBackupThenToAnEmptyStore) {
    struct Case {
        const char* name;
        const char* snapshot;  // nullptr: no file
        const char* backup;
        std::string expected;
        std::vector<std::string> errorsNaming;  // each must appear in one error line
    } cases[] = {
        {"sound, no backup", kGood, kMissing, "a=1 b=2", {}},
        {"sound, garbage backup", kGood, "#!", "a=1 b=2", {}},
        {"truncated", "{\"a\": {\"int\": 5}, \"b\": {\"in", kOlder, "a=0", {"prefs.json is damaged"}},
        {"garbage", "\x01\x02 binary", kOlder, "a=0", {"prefs.json is damaged"}},
        {"empty file", "", kOlder, "a=0", {"prefs.json is damaged"}},
        {"not an object", "[1, 2]", kOlder, "a=0", {"prefs.json is damaged"}},
        {"missing, backup sound", kMissing, kOlder, "a=0", {"prefs.json is missing"}},
        {"truncated, no backup", "{\"a\":", kMissing, "", {"prefs.json is damaged", "no backup"}},
        {"both damaged", "{\"a\":", "{\"b\"", "", {"prefs.json is damaged", "prefs.json.bak"}},
        {"fresh folder", kMissing, kMissing, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.snapshot != nullptr) Write("prefs.json", c.snapshot);
        if (c.backup != nullptr) Write("prefs.json.bak", c.backup);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected);
        const auto errors = log.Texts(LogType::Error);
        // Even when both files are damaged, all of it goes into a single error line.
        EXPECT_EQ(errors.size(), c.errorsNaming.empty() ? 0u : 1u) << ::testing::PrintToString(errors);
        for (const std::string& text : c.errorsNaming)
            EXPECT_EQ(log.Count(text, LogType::Error), 1)
                << text << " in " << ::testing::PrintToString(errors);
        if (!c.errorsNaming.empty()) {
            EXPECT_EQ(log.Count(Path("prefs.json"), LogType::Error), 1);
        }

        // The damage is repaired without touching a sound backup, and the store goes on.
        if (c.backup == kOlder) {
            EXPECT_EQ(Read("prefs.json.bak"), kOlder);
        }
        // A further change and a clean close show that the store can still be written after the
        // recovery. With nothing recovered, the reopened store holds just "z=26".
        PlayerPrefs::SetInt("z", 26);
        PlayerPrefs::Close();
        log.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected.empty() ? "z=26" : c.expected + " z=26");
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << "the store was repaired";
        PlayerPrefs::Close();
    }
}

// Recovery works entry by entry. In the first row "b" is text where an int belongs, so 12 comes
// from the backup while "a" and "c" keep the snapshot's newer 8 and 4. In the last row "d" is in
// no readable form anywhere and counts as lost. "b" and "c" are not brought back there, because
// the snapshot does not mention them at all.
TEST_F(PrefsDurabilityTest, ASnapshotWithUnreadableEntriesTakesThemFromTheBackupAndIsKeptAside) {
    const std::string backup = "{\"a\": {\"int\": 7}, \"b\": {\"int\": 12}, \"c\": {\"int\": 3}}\n";
    struct Case {
        const char* name;
        std::string snapshot;
        std::string expected;
        const char* lost;  // entries that were in neither file in a readable form
    } cases[] = {
        {"one mistyped entry", "{\"a\": {\"int\": 8}, \"b\": {\"int\": \"13\"}, \"c\": {\"int\": 4}}",
         "a=8 b=12 c=4", nullptr},
        {"every entry of the wrong type", "{\"a\": {\"float\": \"x\"}, \"b\": {\"int\": 1.5}, \"c\": [1]}",
         "a=7 b=12 c=3", nullptr},
        {"an entry the backup lacks", "{\"a\": {\"int\": 8}, \"d\": {\"string\": 4}}", "a=8",
         "1 could not be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("prefs.json", c.snapshot);
        Write("prefs.json.bak", backup);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected);
        const auto errors = log.Texts(LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(Path("prefs.json") + " is damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("kept as " + Path("prefs.json.damaged")), std::string::npos) << errors[0];
        if (c.lost != nullptr) {
            EXPECT_NE(errors[0].find(c.lost), std::string::npos) << errors[0];
        }
        // The set-aside copy must match the damaged text byte for byte, so that nothing in it is
        // lost for good.
        EXPECT_EQ(Read("prefs.json.damaged"), c.snapshot);
        EXPECT_EQ(Read("prefs.json.bak"), backup) << "the damaged snapshot never becomes the backup";

        // Later saves rotate only sound snapshots, and the repaired store loads cleanly.
        PlayerPrefs::SetInt("z", 26);
        PlayerPrefs::Close();
        // The close may rotate the backup, so its exact contents are not fixed any more, only that
        // it is not the damaged text.
        EXPECT_NE(Read("prefs.json.bak"), c.snapshot);
        log.Clear();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected + " z=26");
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected + " z=26");
        PlayerPrefs::Close();
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Peak resident memory [bytes] since the last ResetPeakMemory.
long long PeakMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmHWM: 1234 kB". Skipping the six characters of the label leaves the
    // number, at which stoll stops, and kilobytes become bytes. Without such a line the result is
    // -1.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}
// On Linux, writing 5 to this file sets the recorded peak back to the present use. The flush makes
// the write happen now, so that a refusal is seen in the return value.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// One child writes the store, a second one loads it and measures itself, and the parent only
// judges the exit code: 0 passed, 1 took too much memory, 2 cannot measure here, 3 loaded wrongly.
TEST_F(PrefsDurabilityTest, AHugeStoreLoadsInLittleMoreThanTheMemoryOfItsValues) {
    // Written by a child, so that none of its memory is already in this process's heap.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child must leave through _exit, or it would go on to run the rest of the tests as a copy
    // of the parent.
    if (writer == 0) {
        engine::prefs::Entries entries;
        // 100000 values of 300 bytes make 30 million bytes before keys and punctuation, which the
        // size check below relies on.
        for (int i = 0; i < 100000; ++i)
            entries.emplace("key " + std::to_string(i), engine::prefs::Value(std::string(300, 'a' + i % 26)));
        std::string text;
        engine::prefs::AppendSnapshot(text, entries);
        Write("prefs.json", text);
        ::_exit(0);
    }
    int written = 0;
    // Waiting here ensures that the file is complete before its size is taken.
    ASSERT_EQ(::waitpid(writer, &written, 0), writer);
    const auto size = static_cast<long long>(fs::file_size(Path("prefs.json")));
    ASSERT_GT(size, 30'000'000);
    // In a child too: its peak memory is its own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!ResetPeakMemory()) ::_exit(2);
        // The heap inherited from the parent is already in this figure, so subtracting it leaves
        // the cost of loading alone.
        const long long base = PeakMemory();
        if (!PlayerPrefs::Open(dir) ||
            PlayerPrefs::GetString("key 99999") != std::string(300, 'a' + 99999 % 26))
            ::_exit(3);
        const long long used = PeakMemory() - base;
        std::fprintf(stderr, "loading %lld bytes took %lld bytes at the peak\n", size, used);
        // The values alone take about 1.3 times the text; a parsed document on top is 4 times.
        ::_exit(used < 2 * size ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Tested before the pass condition, so a system that cannot reset the peak skips the test
    // instead of failing it.
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no /proc/self/clear_refs here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "loading took more than twice the size of the store";
}
#endif

TEST_F(PrefsDurabilityTest, AStoreWrittenThenCutShortLoadsItsBackup) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("a", 1);
    // The first snapshot, with "a" at 1. The second close below turns it into the backup.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // Bulk, so that half of the file still ends well inside the entries.
    for (int i = 0; i < 50; ++i) PlayerPrefs::SetString("long " + std::to_string(i), std::string(40, 'x'));
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::Close();
    const std::string full = Read("prefs.json");
    Write("prefs.json", full.substr(0, full.size() / 2));

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // The value 1 comes from the backup; the 2 was in the snapshot that was cut.
    EXPECT_EQ(Contents(), "a=1");
    EXPECT_EQ(log.Count(Path("prefs.json") + " is damaged", LogType::Error), 1);
}

TEST_F(PrefsDurabilityTest, LeftoverTemporaryFilesAreIgnoredAndRemoved) {
    Write("prefs.json", kGood);
    // If this file were read, "a" would come back as 99.
    Write("prefs.json.tmp", "{\"a\": {\"int\": 99}, \"c\": {\"int\"");  // a snapshot cut short
    Write("prefs.journal.tmp", "garbage");
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(Contents(), "a=1 b=2");
    EXPECT_FALSE(Exists("prefs.json.tmp"));
    EXPECT_FALSE(Exists("prefs.journal.tmp"));
    EXPECT_TRUE(log.Texts(LogType::Error).empty());
    EXPECT_EQ(log.Count("prefs.json.tmp", LogType::Warning), 1);
}

// The changes are spread over three commits, and each must replace on top of the others. The
// snapshot's "a" and "b" and the first records are all undone by DeleteAll, so only "d" is left
// whichever call finishes the last commit.
TEST_F(PrefsDurabilityTest, AKilledProcessLosesNoCompletedSave) {
    struct Case {
        const char* name;
        void (*finish)();  // how the last change is completed
    } cases[] = {
        {"Save", [] { PlayerPrefs::Save(); }},
        {"pause", [] { PlayerPrefs::OnApplicationPause(true); }},
        {"quit", [] { PlayerPrefs::OnQuit(); }},
    };
    // Records stored through the mapped room, and written with pwrite() as where it cannot be.
    for (const bool mapped : {true, false}) {
        engine::prefs::CurrentStore().SetJournalMapping(mapped);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mapped ? ", mapped journal" : ", written journal"));
            fs::remove_all(dir);
            fs::create_directories(dir);
            Write("prefs.json", kGood);
            CrashAfter([&] {
                PlayerPrefs::SetInt("c", 3);
                PlayerPrefs::Save();
                PlayerPrefs::DeleteKey("b");
                PlayerPrefs::SetInt("a", 10);
                PlayerPrefs::Save();
                // The deletion has to reach the entries of the snapshot as well as those of
                // earlier journal records.
                PlayerPrefs::DeleteAll();
                PlayerPrefs::SetInt("d", 4);
                PlayerPrefs::SetInt("e", 5);
                // Set and deleted within one commit, so the replay must not bring "e" back.
                PlayerPrefs::DeleteKey("e");
                c.finish();
                PlayerPrefs::SetInt("f", 6);  // never saved
            });
            // When the quit notification finishes the changes, the journal may already be folded
            // away, so its layout is checked only if it exists.
            if (Exists("prefs.journal")) {
                EXPECT_EQ(Read("prefs.journal").size() > JournalRecords().size(), mapped && MapsJournals())
                    << "a mapped journal has zero room after its records, a written one none";
            }
            LogCapture log;
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            EXPECT_EQ(Contents(), "d=4");
            EXPECT_TRUE(log.Texts(LogType::Error).empty());
            EXPECT_TRUE(log.Texts(LogType::Warning).empty());
            EXPECT_FALSE(Exists("prefs.journal")) << "a recovered journal is folded at once";
            PlayerPrefs::Close();
            // The journal is gone by now, so this second open shows that the folded snapshot holds
            // everything alone.
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            EXPECT_EQ(Contents(), "d=4");
            PlayerPrefs::Close();
        }
    }
}

TEST_F(PrefsDurabilityTest, ZeroRoomAfterTheRecordsIsFreeAndZerosBeforeMoreBytesAreDamage) {
    CrashAfter([] {
        for (char k : {'a', 'b', 'c'}) {
            PlayerPrefs::SetInt(std::string(1, k), k - 'a' + 1);
            PlayerPrefs::Save();
        }
    });
    // One is the raw file, with any room reserved at its end, and the other just the records in
    // it.
    const std::string left = Read("prefs.journal"), records = JournalRecords();
    ASSERT_EQ(std::count(records.begin(), records.end(), '\n'), 3) << records;
    // The inner search finds the first newline and the outer one the second, so this is the first
    // two records including their line ends.
    const std::string firstTwo = records.substr(0, records.find('\n', records.find('\n') + 1) + 1);
    const std::string third = records.substr(firstTwo.size());
    const std::string zeros(5000, '\0');
    struct Case {
        const char* name;
        std::string journal;
        std::string expected;
        bool damaged;  // one error naming the journal
    } cases[] = {
        {"as the killed process left it", left, "a=1 b=2 c=3", false},
        {"zero room only", zeros, "", false},
        {"zeros, then a record", firstTwo + zeros + third, "a=1 b=2", true},
        {"a record cut short, then zeros", firstTwo + third.substr(0, 12) + zeros, "a=1 b=2", true},
        {"a zero inside a record", firstTwo + third.substr(0, 12) + '\0' + third.substr(13) + zeros,
         "a=1 b=2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("prefs.journal", c.journal);
        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected);
        EXPECT_EQ(log.Count(Path("prefs.journal"), LogType::Error), c.damaged ? 1 : 0)
            << ::testing::PrintToString(log.Texts(LogType::Error));
        EXPECT_TRUE(log.Texts(LogType::Warning).empty())
            << ::testing::PrintToString(log.Texts(LogType::Warning));
        EXPECT_FALSE(Exists("prefs.journal"));
        // Room without records leaves nothing to keep, so no snapshot is made from it.
        EXPECT_EQ(Exists("prefs.json"), !c.expected.empty()) << "only a journal with records is folded";
        PlayerPrefs::Close();
    }
    // Asked only where journals are mapped, as a journal written without mapping has no room after
    // its records.
    if (MapsJournals()) {
        EXPECT_GT(left.size(), records.size()) << "the killed process left zero room";
    }
}

// A record counts only if its line is complete and its checksum matches. Replay stops at the first
// that fails, even if sound ones follow: with the middle record altered, the third is intact but
// the result is just "a=1".
TEST_F(PrefsDurabilityTest, DamagedJournalRecordsStopTheReplayAndEarlierOnesAreKept) {
    struct Case {
        const char* name;
        void (*damage)(std::string& journal);
        std::string expected;
    } cases[] = {
        {"last record torn", [](std::string& j) { j.resize(j.size() - 5); }, "a=1 b=2"},
        {"last newline missing", [](std::string& j) { j.pop_back(); }, "a=1 b=2"},
        {"middle record bit flip",
         [](std::string& j) {
             const auto second = j.find('\n') + 1;
             // Byte 20 lies behind an eight-digit checksum and its space, so the flip changes the
             // text of the record and not its checksum.
             j[second + 20] ^= 0x04;
         },
         "a=1"},
        {"garbage appended", [](std::string& j) { j += "deadbeef {\"set\":{}}\n\x01\x02"; }, "a=1 b=2 c=3"},
        {"checksum of valid JSON wrong",
         [](std::string& j) { j += "00000000 {\"set\":{\"a\":{\"int\":7}}}\n"; }, "a=1 b=2 c=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        CrashAfter([] {
            for (char k : {'a', 'b', 'c'}) {
                PlayerPrefs::SetInt(std::string(1, k), k - 'a' + 1);
                PlayerPrefs::Save();
            }
        });
        // The damage is done to the bare records, since in the raw file the last bytes may be
        // unused room.
        std::string journal = JournalRecords();
        ASSERT_EQ(std::count(journal.begin(), journal.end(), '\n'), 3) << journal;
        c.damage(journal);
        Write("prefs.journal", journal);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected);
        // One error however many records were dropped.
        EXPECT_EQ(log.Count(Path("prefs.journal"), LogType::Error), 1)
            << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();

        // Saves after the recovery are not hidden behind the damaged record.
        CrashAfter([] {
            PlayerPrefs::SetInt("z", 26);
            PlayerPrefs::Save();
        });
        // A record appended behind the damaged one would never be reached by the replay, and "z"
        // would be missing here.
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), c.expected + " z=26");
        PlayerPrefs::Close();
    }
}

TEST_F(PrefsDurabilityTest, ABackupLoadedAfterACrashStillGetsTheJournal) {
    // A crash right after prefs.json was moved aside on a folder without hard links leaves the
    // backup and the untrimmed journal.
    CrashAfter([] {
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("b", 2);
        PlayerPrefs::Save();
    });
    // The backup is older than the journal. Replaying the records over it raises "a" from 0 to 1
    // and adds "b", so the result is the same as if no snapshot had been lost.
    Write("prefs.json.bak", kOlder);
    ASSERT_FALSE(Exists("prefs.json"));
    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(Contents(), "a=1 b=2");
    EXPECT_EQ(log.Count("prefs.json is missing", LogType::Error), 1);
}

// Saves run while snapshots are written in the background, then the process dies. Each completed
// save must be found afterwards, whether it ended up in a snapshot or in a journal.
TEST_F(PrefsDurabilityTest, BackgroundFoldsKeepEverySaveThroughACrash) {
    // Tiny folds, so many of them happen, some with saves arriving while the snapshot is written.
    for (int saves : {1, 157, 1200, 4000}) {
        SCOPED_TRACE(saves);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string snapshot = Path("prefs.json");
        CrashAfter([saves, snapshot] {
            // A threshold this low makes the journal worth folding after a handful of saves.
            engine::prefs::CurrentStore().SetMinFoldBytes(400);
            for (int i = 0; i < saves; ++i) {
                PlayerPrefs::SetInt("n", i);
                // Five keys take turns, so each holds the last number with its own remainder by
                // five.
                PlayerPrefs::SetString("s" + std::to_string(i % 5), std::to_string(i));
                // Comes after the assignment, so when both hit "s0" in the same round the deletion
                // wins.
                if (i % 97 == 0) PlayerPrefs::DeleteKey("s0");
                PlayerPrefs::Save();
                if (i % 100 == 99) ::usleep(2000);  // lets folds finish, so the crash hits varied points
                // At least one fold is complete before the crash, however slow the disk.
                for (int wait = 0; i == saves / 2 && saves > 100 && wait < 5000 && !fs::exists(snapshot);
                     ++wait)
                    ::usleep(1000);
            }
        });
        // The run with one save never waits for a fold, so nothing is claimed about its snapshot.
        if (saves > 100) {
            EXPECT_TRUE(Exists("prefs.json")) << "the journal was folded";
        }
        if (MapsJournals() && Exists("prefs.journal")) {
            EXPECT_GT(Read("prefs.journal").size(), JournalRecords().size())
                << "the fresh journals of the folds have room too";
        }
        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(PlayerPrefs::GetInt("n", -1), saves - 1);
        for (int k = 0; k < 5; ++k) {
            int last = saves - 1;
            while (last >= 0 && last % 5 != k) --last;
            const std::string key = "s" + std::to_string(k);
            // The last deletion happens at the highest multiple of 97 reached, and it wins a tie
            // with the assignment. With 157 saves, "s0" was last set at 155 and last deleted at
            // 97, so it holds 155. With one save both fall on 0 and the key is gone.
            const bool deleted = k == 0 && last >= 0 && (saves - 1) / 97 * 97 >= last;
            if (last < 0 || deleted)
                EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
            else
                EXPECT_EQ(PlayerPrefs::GetString(key), std::to_string(last)) << key;
        }
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();
    }
}

// In a child process: writes past `bytes` of a file fail (EFBIG), as on a nearly full disk.
void LimitFileSize(rlim_t bytes) {
    // By default this signal would end the process at the first write past the limit. Ignored, the
    // write returns an error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    // Only the soft limit is lowered, so the process may raise it again later, up to the untouched
    // hard limit.
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
}

// The limits are derived from the room step. One byte less than two steps lets the first step
// through and refuses the second, and three quarters of a step refuses even the first. The records
// must then go on without room, up to the limit.
TEST_F(PrefsDurabilityTest, SavesPastTheReservedRoomOrWhereNoneCanBeReservedAreAllKept) {
    // No folds, so the journal only grows; the file size limit refuses reserving room as a
    // nearly full disk does, while the records themselves still fit.
    constexpr std::uint64_t kRoom = engine::prefs::PrefsStore::kJournalRoomStep;
    struct Case {
        const char* name;
        int saves;
        rlim_t limit;       // file size limit [bytes]; 0: none
        bool roomAtTheEnd;  // the journal ends in zero room
    } cases[] = {
        {"room grows step by step", 2000, 0, true},
        {"the second step refused", 2000, 2 * kRoom - 1, false},
        {"no room at all", 500, kRoom - kRoom / 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        CrashAfter([&c] {
            if (c.limit != 0) LimitFileSize(c.limit);
            // A threshold of one gibibyte is never reached here, so no fold shortens the journal.
            engine::prefs::CurrentStore().SetMinFoldBytes(std::size_t(1) << 30);
            for (int i = 0; i < c.saves; ++i) {
                PlayerPrefs::SetInt("n", i);
                PlayerPrefs::SetInt(std::string(1, static_cast<char>('p' + i % 5)), i);
                PlayerPrefs::Save();
            }
            if (!PlayerPrefs::saveStatus().ok()) ::_exit(1);  // a refused reserve is no failure
        });
        const std::uint64_t size = fs::file_size(Path("prefs.journal")), used = JournalRecords().size();
        // Guards the test itself: if the records fitted into the first step, the growth to the
        // second would never be tried.
        if (c.limit == 0 || c.limit > kRoom) {
            ASSERT_GT(used, kRoom) << "the records outgrew the first step";
        }
        if (c.limit != 0) {
            ASSERT_LT(used, c.limit) << "the limit leaves room for the records";
        }
        // A file longer than its records is one that ends in reserved room.
        EXPECT_EQ(size > used, c.roomAtTheEnd && MapsJournals());
        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(PlayerPrefs::GetInt("n", -1), c.saves - 1);
        // Every number of saves in the table is a multiple of five, so the last five rounds set
        // each key once. With 2000 saves, "p" holds 1995 and "t" holds 1999.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(PlayerPrefs::GetInt(std::string(1, static_cast<char>('p' + k)), -1), c.saves - 5 + k);
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();
    }
}

TEST_F(PrefsDurabilityTest, AJournalKeptByAFailedCloseHoldsOnlyItsRecordsAndReopensTheSame) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    // Not saved on purpose: the failing Close has to get it into the journal by itself.
    PlayerPrefs::SetInt("b", 2);
    {
        LogCapture log;
        // The new snapshot cannot be created, so the journal stays.
        engine::prefs::FileFaults::Arm(static_cast<unsigned>(engine::prefs::FileOp::Open), 1, ENOSPC, true);
        PlayerPrefs::Close();
        // Must come before the store is opened again, so that the fault does not hit the recovery.
        engine::prefs::FileFaults::Disarm();
        EXPECT_EQ(log.Count("could not write", LogType::Error), 1);
    }
    ASSERT_TRUE(Exists("prefs.journal"));
    EXPECT_EQ(Read("prefs.journal"), JournalRecords()) << "closing cut the zero room";
    // The first round replays the journal and its Close writes the snapshot. The second round
    // reads that snapshot and must find the same values.
    for (int open = 0; open < 2; ++open) {
        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(Contents(), "a=1 b=2");
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();
    }
    EXPECT_FALSE(Exists("prefs.journal"));
}

TEST_F(PrefsDurabilityTest, ARefusedWriteKeepsTheChangesAndTheJournalReadable) {
    // The file size limit makes writes past it fail, as a full disk does: set before the first
    // save, no room can be reserved and every record is written with pwrite(); set later, the
    // journal has its room, and a record longer than the room needs more than the disk gives.
    constexpr std::size_t kRoom = engine::prefs::PrefsStore::kJournalRoomStep;
    struct Case {
        const char* name;
        bool limitFirst;
        std::size_t big;   // length of the value that is refused [bytes]
        bool thenDeleted;  // the next record is short and must not end in the refused bytes
    } cases[] = {
        {"no room reserved", true, 1000, false},
        {"longer than the room", false, kRoom + 1000, false},
        {"longer than the room, then deleted", false, kRoom + 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        CrashAfter([&c] {
            // Remembered so that the limit can be lifted again, as when space is freed on the
            // disk.
            rlimit original{};
            ::getrlimit(RLIMIT_FSIZE, &original);
            // The small first record still fits into 300 bytes and must succeed, but reserving
            // room is refused.
            if (c.limitFirst) LimitFileSize(300);
            PlayerPrefs::SetInt("a", 1);
            PlayerPrefs::Save();
            if (!PlayerPrefs::saveStatus().ok()) ::_exit(3);
            LimitFileSize(300);
            LogCapture log;
            PlayerPrefs::SetString("big", std::string(c.big, 'x'));  // cut at 300 bytes, then refused
            PlayerPrefs::Save();
            PlayerPrefs::Save();
            PlayerPrefs::OnQuit();  // the snapshot cannot be written either
            // Two saves and a quit fail in a row, yet the failure to save is reported once and not
            // at every attempt.
            if (log.Count("could not save to", LogType::Error) != 1) ::_exit(1);
            if (log.Count("could not write", LogType::Error) != 1) ::_exit(2);
            ::setrlimit(RLIMIT_FSIZE, &original);
            // In this row the next record is much shorter than the refused one, so leftover bytes
            // of the big value could show up behind it.
            if (c.thenDeleted) PlayerPrefs::DeleteKey("big");
            PlayerPrefs::SetInt("b", 2);
            PlayerPrefs::Save();  // carries "big" too
        });
        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        // The refused value was still held in memory and went out with the next save that worked,
        // unless it had been deleted by then.
        EXPECT_EQ(PlayerPrefs::GetString("big", "none"), c.thenDeleted ? "none" : std::string(c.big, 'x'));
        EXPECT_EQ(Contents(), "a=1 b=2");
        // Silence here means that the half-written record was not left in the journal as damage.
        EXPECT_TRUE(log.Texts(LogType::Error).empty()) << ::testing::PrintToString(log.Texts(LogType::Error));
        PlayerPrefs::Close();
    }
}

// Two pipes keep the processes in step: the child reports when it has saved, then keeps the store
// open until the parent lets it go. Everything in between happens while the folder is taken.
TEST_F(PrefsDurabilityTest, ASecondProcessOnTheSameFolderGetsAReadOnlyStore) {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PlayerPrefs::Open(dir);
        PlayerPrefs::SetInt("a", 1);
        PlayerPrefs::Save();
        char c = 0;
        // Blocks in the read until the parent has finished its checks. A broken pipe ends the
        // child with code 3, which the parent sees as a failure.
        if (::write(ready[1], "r", 1) != 1 || ::read(release[0], &c, 1) != 1) ::_exit(3);
        PlayerPrefs::Close();
        ::_exit(0);
    }
    char c = 0;
    // Returns once the child has saved, so "a" is certain to be in the folder before the parent
    // opens it.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Open(dir));
        EXPECT_EQ(log.Count("in use by another process", LogType::Error), 1);
        EXPECT_EQ(Contents(), "a=1") << "it still reads what was saved";
        // Taken before the change, to show that neither the quit nor the close writes into the
        // files of the other process.
        const auto journal = Stamp("prefs.journal");
        PlayerPrefs::SetInt("b", 2);
        PlayerPrefs::OnQuit();
        PlayerPrefs::Close();
        EXPECT_EQ(Stamp("prefs.journal"), journal);
    }
    // Only now may the child close its store and give up the folder.
    ASSERT_EQ(::write(release[1], "g", 1), 1);
    int status = 0;
    // The child must be gone before the parent opens again, or the folder could still be in use.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // The "b" set in the read-only store was never written, so only the child's value is there.
    EXPECT_EQ(Contents(), "a=1");
}

}  // namespace

// The store under failing file operations and sudden death: every open, write, sync and rename
// of a save fails in turn (once, or from then on as a full disk does), and a process saving in a
// loop is killed at random points; each time a fresh open reads a whole store, old or new.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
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
using engine::prefs::FileFaults;
namespace fs = std::filesystem;

// "a=1 b=2 c=3" for the keys a..e present in the store.
std::string Contents() {
    std::string out;
    for (char c = 'a'; c <= 'e'; ++c) {
        const std::string key(1, c);
        if (!PlayerPrefs::HasKey(key)) continue;
        if (!out.empty()) out += ' ';
        out += key + "=" + std::to_string(PlayerPrefs::GetInt(key, -1));
    }
    return out;
}

class PrefsFaultTest : public prefs_test::PrefsFolderTest {
protected:
    // Runs `body` in a child process; its exit code.
    static int InChild(const std::function<int()>& body) {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(body());
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(PrefsFaultTest, EveryFailingOperationOfASaveLeavesTheOldOrTheNewStore) {
    // Two saves: the store after each of them, and before both.
    const std::string before = "a=1 b=2", middle = "a=10 c=3", after = "a=10 c=3 d=4";
    struct Mode {
        int err;
        bool sticky;
    };
    for (const Mode mode :
         {Mode{ENOSPC, false}, Mode{EIO, false}, Mode{EACCES, false}, Mode{ENOSPC, true}, Mode{EIO, true}}) {
        int operations = 0;
        for (int n = 1; n < 200; ++n) {
            SCOPED_TRACE(std::string(std::strerror(mode.err)) + (mode.sticky ? " from then on" : " once") +
                         ", operation " + std::to_string(n));
            fs::remove_all(dir);
            fs::create_directories(dir);
            // An older backup and the current snapshot, as any store after a few runs.
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            PlayerPrefs::SetInt("a", 0);
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            PlayerPrefs::SetInt("a", 1);
            PlayerPrefs::SetInt("b", 2);
            PlayerPrefs::Close();

            const std::string d = dir;
            const int code = InChild([&] {
                LogCapture quiet;
                PlayerPrefs::Open(d);
                FileFaults::Arm(engine::prefs::kAllFileOps, n, mode.err, mode.sticky);
                PlayerPrefs::SetInt("a", 10);
                PlayerPrefs::DeleteKey("b");
                PlayerPrefs::SetInt("c", 3);
                PlayerPrefs::Save();
                PlayerPrefs::SetInt("d", 4);
                PlayerPrefs::Save();
                PlayerPrefs::OnApplicationPause(true);
                PlayerPrefs::OnQuit();
                const bool fired = FileFaults::Fired();
                const bool reported = !PlayerPrefs::saveStatus().ok();
                if (!mode.sticky) FileFaults::Disarm();
                PlayerPrefs::Close();
                FileFaults::Disarm();
                // 11: the save ran out of operations first; 10: the failure is reported; 12: the
                // store says everything is on the disk.
                if (!fired) return 11;
                return reported ? 10 : 12;
            });
            ASSERT_TRUE(code >= 10 && code <= 12) << "child exit " << code;
            LogCapture log;
            ASSERT_TRUE(PlayerPrefs::Open(dir));
            const std::string now = Contents();
            if (code != 10 || !mode.sticky)
                EXPECT_EQ(now, after) << "a failure met once is retried; a save called sound is kept";
            else
                EXPECT_TRUE(now == before || now == middle || now == after) << now;
            PlayerPrefs::Close();
            if (code == 11) {
                operations = n - 1;
                break;
            }
        }
        EXPECT_GT(operations, 10) << "the walk covered every operation of the save";
        RecordProperty(std::string("operations_") + std::strerror(mode.err) + (mode.sticky ? "_sticky" : ""),
                       operations);
    }
}

TEST_F(PrefsFaultTest, ASaveThatCannotReachTheDiskIsReported) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_TRUE(PlayerPrefs::saveStatus().ok());
    FileFaults::Arm(engine::prefs::kAllFileOps, 1, ENOSPC, true);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    const engine::Status full = PlayerPrefs::saveStatus();
    FileFaults::Disarm();
    EXPECT_FALSE(full.ok());
    EXPECT_NE(full.error().find(Path("prefs.journal")), std::string::npos) << full.error();
    // The retry, made durable at once: the storage thread's flush may have met the full disk too
    // (it runs on its own time), and only a flush after the disk came back clears that.
    PlayerPrefs::OnApplicationPause(true);
    EXPECT_TRUE(PlayerPrefs::saveStatus().ok()) << "the retry reached the disk";
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::saveStatus().ok()) << "a closed store keeps nothing";
}

TEST_F(PrefsFaultTest, SavesIntoTheReservedRoomMakeNoFileOperation) {
    if (!MapsJournals()) GTEST_SKIP() << "this filesystem gets every record written with pwrite()";
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    engine::prefs::CurrentStore().SetMinFoldBytes(std::size_t(1) << 30);
    PlayerPrefs::SetInt("n", 0);
    PlayerPrefs::Save();  // the journal and its first room
    // The main thread's operations only: the storage thread syncs on its own time.
    using engine::prefs::FileOp;
    FileFaults::Arm(static_cast<unsigned>(FileOp::Open) | static_cast<unsigned>(FileOp::Write) |
                        static_cast<unsigned>(FileOp::Rename) | static_cast<unsigned>(FileOp::Map),
                    std::int64_t(1) << 62, EIO);
    for (int i = 1; i <= 100; ++i) {
        PlayerPrefs::SetInt("n", 10000 + i);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(FileFaults::Counted(), 0);
    for (int i = 101; i <= 3500; ++i) {
        PlayerPrefs::SetInt("n", 10000 + i);
        PlayerPrefs::Save();
    }
    const std::int64_t counted = FileFaults::Counted();
    FileFaults::Disarm();
    const auto steps =
        static_cast<std::int64_t>(JournalRecords().size() / engine::prefs::PrefsStore::kJournalRoomStep);
    ASSERT_GE(steps, 1);
    EXPECT_EQ(counted, 2 * steps) << "one reserve and one remap for each step of room";
    EXPECT_TRUE(PlayerPrefs::saveStatus().ok());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 13500);
}

TEST_F(PrefsFaultTest, AJournalThatCannotReserveRoomIsWrittenWithoutAskingAgain) {
    if (!MapsJournals()) GTEST_SKIP() << "this filesystem gets every record written with pwrite()";
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    using engine::prefs::FileOp;
    // The first save's reserve is refused as unsupported; its record goes out with pwrite().
    FileFaults::Arm(static_cast<unsigned>(FileOp::Write), 1, EOPNOTSUPP);
    PlayerPrefs::SetInt("n", 0);
    PlayerPrefs::Save();
    EXPECT_TRUE(FileFaults::Fired());
    EXPECT_EQ(FileFaults::Counted(), 2) << "the refused reserve and the write";
    FileFaults::Arm(static_cast<unsigned>(FileOp::Write) | static_cast<unsigned>(FileOp::Map),
                    std::int64_t(1) << 62, EIO);
    for (int i = 1; i <= 10; ++i) {
        PlayerPrefs::SetInt("n", i);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(FileFaults::Counted(), 10) << "one write per save, no reserve asked again";
    FileFaults::Disarm();
    EXPECT_TRUE(PlayerPrefs::saveStatus().ok());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 10);
}

TEST_F(PrefsFaultTest, AProcessKilledAtRandomPointsAlwaysReopensAWholeStore) {
    // An earlier run that completed.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("kept", 42);
    PlayerPrefs::SetString("name", "earlier run");
    PlayerPrefs::Close();

    std::mt19937 rng(1234);
    int last = -1;  // the last value a killed run had completed saving
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const int start = last + 1;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(progress[0]);
            PlayerPrefs::Open(dir);
            engine::prefs::CurrentStore().SetMinFoldBytes(2000);  // folds all the time
            for (int i = start;; ++i) {
                // The pair must always be read together: one record holds both.
                PlayerPrefs::SetInt("n", i);
                PlayerPrefs::SetString("n text", std::to_string(i));
                PlayerPrefs::SetString("pad" + std::to_string(i % 7), std::string(100 + i % 50, 'p'));
                if (i % 13 == 0) PlayerPrefs::DeleteKey("pad3");
                PlayerPrefs::Save();
                if (i % 50 == 0) PlayerPrefs::OnQuit();
                if (::write(progress[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
        }
        ::close(progress[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 40000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        int completed = last, value = 0;
        while (::read(progress[0], &value, sizeof value) == sizeof value) completed = value;
        ::close(progress[0]);

        LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        const int n = PlayerPrefs::GetInt("n", -1);
        EXPECT_GE(n, completed) << "a completed save was lost";
        EXPECT_LE(n, completed + 1) << "at most the save in progress may be there";
        EXPECT_EQ(PlayerPrefs::GetString("n text", "none"), n < 0 ? "none" : std::to_string(n));
        EXPECT_EQ(PlayerPrefs::GetInt("kept"), 42);
        EXPECT_EQ(PlayerPrefs::GetString("name"), "earlier run");
        PlayerPrefs::Close();
        last = std::max(n, completed);
    }
    EXPECT_GT(last, 100) << "the runs got somewhere";
}

}  // namespace

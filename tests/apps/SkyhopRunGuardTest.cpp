// How a run starts and ends when its surroundings are not kind: a relative content folder, content
// the game cannot start without (and content it can), a save folder it cannot write, a disk that
// fills up, and the signals that end a run with its save.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/FileText.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Launches the real game executable as a child process and judges each run from outside: its exit
// code or ending signal, its two output streams and what it leaves in the save folder. A test
// fills in a Launch, RunGame forks, applies the working folder and the child hook, executes the
// game and collects an Outcome. The fixture gives a test its own scratch folder, and content that
// has to be damaged is copied there first. Exit codes carry the verdict: 0 for a good run, 1 for a
// game that could not start, 3 for a run whose progress was lost.
struct Outcome {
    int exitCode = -1;  // -1: ended by a signal (or did not end)
    // 0 means no signal ended the run; a run that RunGame had to kill shows SIGKILL here.
    int signal = 0;
    std::string out, err;
    // Blank lines are dropped, so the size of the result counts messages.
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

struct Launch {
    std::vector<std::string> args;
    std::string cwd;                // empty: this process's
    // Runs after the fork, so a changed user, limit or ignored signal survives into the game and
    // leaves the test process as it was. It can report a failure by exiting with a code of its
    // own.
    std::function<void()> inChild;  // runs in the child just before the game starts
    int stopSignal = 0;             // sent once `readyText` shows on the standard output
    // A signal that arrives before the game has its handler in place would simply kill it, so the
    // signal waits for this text.
    std::string readyText = "Catalogues loaded";
};

// Runs the game, both streams captured; gives up (and kills it) after a minute.
Outcome RunGame(const Launch& launch) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // The copies on 1 and 2 are enough. An original write end left open in the game would hold
        // back end of file even after it closed its streams.
        for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
        // 120, 121 and 122 mark a failed launch and stay apart from the codes 0, 1 and 3 expected
        // of the game. The executable's path is resolved after this change of folder, so with
        // `cwd` set it has to be absolute.
        if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) ::_exit(120);
        if (launch.inChild) launch.inChild();
        // The pointers borrow the strings in `launch.args`, which stay alive until execv replaces
        // the process.
        std::vector<char*> argv{const_cast<char*>(SKYHOP_EXECUTABLE)};
        for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(SKYHOP_EXECUTABLE, argv.data());
        ::_exit(121);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome o;
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both pipes are watched together: reading one to its end first could hang, with the game
    // blocked on the other pipe once that is full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // Counts pipes not yet at end of file. The parent's write ends are closed above; otherwise end
    // of file would never come.
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // The 200 ms limit wakes the loop even when the game is silent, so the deadline is still
        // checked.
        if (::poll(fds, 2, 200) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed writer may be reported as POLLHUP without POLLIN; read then returns what is
            // left, or 0 at the end.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, and the clean-up after the loop will not close
                // this one twice.
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? o.out : o.err).append(buf, static_cast<std::size_t>(n));
        }
        // Searches all the text so far, because the ready text may be split between two reads.
        if (launch.stopSignal != 0 && !sent && o.out.find(launch.readyText) != std::string::npos) {
            ::kill(pid, launch.stopSignal);
            sent = true;
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    // A pipe still open means the deadline passed or poll failed. SIGKILL cannot be caught, so the
    // wait below ends.
    if (open > 0) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    return o;
}

using testsupport::ReadFile;

class SkyhopRunGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a string it can modify.
        std::string pattern = (fs::temp_directory_path() / "skyhop-run-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        // mkdtemp makes a folder for its owner alone; the run as nobody must be able to pass
        // through it to reach the save folder.
        fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        // Named but not created: a run normally starts without a save folder.
        saveDir = scratch / "save";
    }
    void TearDown() override {
        std::error_code ec;
        // Gives write permission back so the folder's contents can be deleted. The error codes
        // keep a missing folder from throwing.
        fs::permissions(saveDir, fs::perms::owner_all, ec);
        fs::remove_all(scratch, ec);
    }
    std::vector<std::string> Headless(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{"--headless", "--seconds",     "3", "--seed", "7",
                                      "--save-dir", saveDir.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    fs::path scratch, saveDir;
    const fs::path content = fs::path(SKYHOP_SOURCE_DIR) / "content";
};

TEST_F(SkyhopRunGuardTest, ARelativeContentFolderGivesCompleteEncodedFileAddresses) {
    fs::create_directory_symlink(content, scratch / "my content");
    Launch launch;
    launch.args = Headless({"--content", "my content"});
    launch.cwd = scratch.string();
    const Outcome o = RunGame(launch);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string address =
        "file://" + scratch.string() + "/my%20content/Settings/remote_config_defaults.json";
    EXPECT_NE(o.out.find("Source: " + address), std::string::npos) << o.out.substr(0, 3000);
    EXPECT_EQ(o.out.find("Fetch failed"), std::string::npos) << "the file default is read";
    EXPECT_NE(o.out.find("level_to_rate: 3"), std::string::npos) << "the value of the file default is used";
}

TEST_F(SkyhopRunGuardTest, ContentTheGameCannotStartWithoutStopsTheRunWithOneLine) {
    struct Case {
        const char* file;
        bool essential;
    } cases[] = {
        {"Datas/_List/Worlds.json", true},
        {"Scenes/Game.json", true},
        {"Prefabs/Player.json", true},
        {"Islands/Land 1.json", false},
        {"Prefabs/Obstacles/Trampoline.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path copy = scratch / "content";
        // A fresh copy keeps one file broken at a time, and no save carries over from the previous
        // case.
        fs::remove_all(copy);
        fs::remove_all(saveDir);
        fs::copy(content, copy, fs::copy_options::recursive);
        // Cuts the JSON off in the middle. The temporary stream closes at the end of the
        // statement, so the text is on disk before the game starts.
        std::ofstream(copy / c.file, std::ios::trunc) << "{\"template\": {\"children\": [";
        Launch launch;
        launch.args = Headless({"--content", copy.string()});
        const Outcome o = RunGame(launch);
        const std::vector<std::string> errors = o.ErrorLines();
        // Guards `errors[0]` below; a failure here leaves the whole test, not just this case.
        ASSERT_EQ(errors.size(), 1u) << "one error, told once:\n" << o.err;
        EXPECT_NE(errors[0].find(fs::path(c.file).filename().string() + ": not valid JSON"),
                  std::string::npos)
            << errors[0];
        if (c.essential) {
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_NE(errors[0].find("the game cannot start without it"), std::string::npos) << errors[0];
        } else {
            EXPECT_EQ(o.exitCode, 0) << "the game does without it";
            EXPECT_NE(o.out.find("Player at"), std::string::npos) << o.out.substr(o.out.size() - 500);
        }
    }
}

TEST_F(SkyhopRunGuardTest, AnUnwritableSaveFolderIsReportedAtStartAndTheRunEndsNonZero) {
    fs::create_directories(saveDir);
    fs::permissions(saveDir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    Launch launch;
    launch.args = Headless();
    if (::geteuid() == 0) {
        // Root writes anywhere: the game runs as nobody, for whom the folder is read-only.
        launch.inChild = [] {
            // The user goes last: once root is given up, changing the groups would be refused.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(122);
        };
    }
    const Outcome o = RunGame(launch);
    // Tells a failed set-up in the child from a wrong exit code of the game.
    ASSERT_NE(o.exitCode, 122) << "cannot drop to the user nobody";
    EXPECT_EQ(o.exitCode, 3) << o.err;
    const std::vector<std::string> errors = o.ErrorLines();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("cannot write to the save folder " + saveDir.string()), std::string::npos)
        << "said at start, with the path: " << errors.front();
    EXPECT_NE(o.err.find("playing on, but progress is not saved"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("Player at"), std::string::npos) << "the game was played";
    EXPECT_FALSE(fs::exists(saveDir / "prefs.json"));
}

TEST_F(SkyhopRunGuardTest, ADiskThatFillsUpDuringTheRunEndsItNonZero) {
    Launch launch;
    launch.args = Headless();
    launch.inChild = [] {
        // Every write to a file fails as on a full disk (the streams are pipes, not files).
        std::signal(SIGXFSZ, SIG_IGN);
        // A file size limit of zero makes writes fail with an error. Without the ignored SIGXFSZ,
        // the first one would kill the game instead.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    };
    const Outcome o = RunGame(launch);
    EXPECT_EQ(o.exitCode, 3) << o.err;
    EXPECT_NE(o.err.find("The progress of this run was not saved"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("Player at"), std::string::npos);
}

TEST_F(SkyhopRunGuardTest, InterruptTerminateAndHangUpEndTheRunWithItsSave) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(sig));
        // The prefs.json found below must come from this signal's run.
        fs::remove_all(saveDir);
        Launch launch;
        // With no `--seconds`, a game that ignored the signal would run into the one-minute kill
        // and show SIGKILL in `o.signal`.
        launch.args = {"--headless", "--save-dir", saveDir.string()};  // runs until stopped
        launch.stopSignal = sig;
        const Outcome o = RunGame(launch);
        EXPECT_EQ(o.signal, 0) << "killed by the signal instead of stopping";
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_NE(ReadFile(saveDir / "prefs.json").find("\"day_login\""), std::string::npos);
        EXPECT_FALSE(fs::exists(saveDir / "prefs.journal")) << "the store was closed, not cut off";
    }
}

}  // namespace

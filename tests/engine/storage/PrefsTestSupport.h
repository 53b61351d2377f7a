// A fresh save folder per test, file helpers, and a child process that saves and is then
// killed, as a crash would. The store is closed between tests (a fork needs no worker thread).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/storage/FileOps.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PrefsStore.h"

namespace prefs_test {

namespace fs = std::filesystem;

struct FileStamp {
    bool exists = false;
    long long size = 0;
    long long mtimeNs = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

class PrefsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skyhop-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        engine::prefs::CurrentStore().SetJournalMapping(true);
        fs::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return (fs::path(dir) / name).string(); }
    bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Whether the store may map its journal in this folder (the filesystem overwrites reserved
    // blocks in place); elsewhere every record is written with pwrite().
    bool MapsJournals() const {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool maps = fd >= 0 && engine::prefs::WritesInPlace(fd);
        if (fd >= 0) ::close(fd);
        return maps;
    }
    // The journal's records, without the zero room reserved after them.
    std::string JournalRecords() const {
        std::string text = Read("prefs.journal");
        const std::size_t used = text.find_last_not_of('\0');
        text.resize(used == std::string::npos ? 0 : used + 1);
        return text;
    }
    FileStamp Stamp(const std::string& name) const {
        struct stat st {};
        if (::stat(Path(name).c_str(), &st) != 0) return {};
        return {true, static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                static_cast<unsigned long long>(st.st_ino)};
    }

    void Relaunch() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(dir);
    }

    // Runs `body` on the store of this folder in a child process, then kills the child without
    // closing anything. The store of this process must be closed.
    void CrashAfter(const std::function<void()>& body) const {
        ASSERT_FALSE(engine::PlayerPrefs::isOpen());
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            engine::PlayerPrefs::Open(dir);
            body();
            ::kill(::getpid(), SIGKILL);
            ::_exit(99);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child did not reach its crash";
    }

    std::string dir;
};

}  // namespace prefs_test

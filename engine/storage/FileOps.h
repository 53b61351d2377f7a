// The system calls under the preferences store, behind one seam so tests can make the Nth open,
// write, sync or rename fail as a full disk, a failing device or a revoked permission would.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace engine::prefs {

// The kinds of operation a fault can hit; a mask of them picks which ones are counted.
enum class FileOp : unsigned {
    Open = 1,    // open() of a file in the save folder
    Write = 2,   // pwrite(), ftruncate()
    Sync = 4,    // fsync(), fdatasync()
    Rename = 8,  // rename(), link()
};
constexpr unsigned kAllFileOps = 15;

// Thin wrappers: the same contract as the system calls (-1 with errno on failure, EINTR retried
// by the callers that loop). Safe from any thread.
int OpenFile(const char* path, int flags, mode_t mode = 0);
ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset);
int Truncate(int fd, off_t length);
int SyncFile(int fd);  // fsync
int SyncData(int fd);  // fdatasync
int RenameFile(const char* from, const char* to);
int LinkFile(const char* from, const char* to);

// Test control. Arm(mask, n, err): from now on the operations whose kind is in `mask` are
// counted, and the `n`th of them (1-based) fails with `err` instead of running; later ones run,
// or fail too when `sticky` (a disk that stays full). Disarm() stops counting and failing.
// Counting is process-wide and atomic, so the worker thread and the main thread share one count.
class FileFaults {
public:
    static void Arm(unsigned mask, std::int64_t n, int err, bool sticky = false);
    static void Disarm();
    static std::int64_t Counted();  // operations counted since Arm
    static bool Fired();            // the armed failure happened
};

}  // namespace engine::prefs

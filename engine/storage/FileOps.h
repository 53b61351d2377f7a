// The system calls under the preferences store, behind one seam so tests can make the Nth open,
// write, sync or rename fail as a full disk, a failing device or a revoked permission would.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace engine::prefs {

// The kinds of operation a fault can hit; a mask of them picks which ones are counted.
enum class FileOp : unsigned {
    Open = 1,    // open() of a file in the save folder
    Write = 2,   // pwrite(), ftruncate(), fallocate()
    Sync = 4,    // fsync(), fdatasync()
    Rename = 8,  // rename(), link()
    Map = 16,    // mmap(), mremap()
};
constexpr unsigned kAllFileOps = 31;

// Thin wrappers: the same contract as the system calls (-1 with errno on failure, EINTR retried
// by the callers that loop). Safe from any thread.
int OpenFile(const char* path, int flags, mode_t mode = 0);
ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset);
int Truncate(int fd, off_t length);
int SyncFile(int fd);  // fsync
int SyncData(int fd);  // fdatasync
int RenameFile(const char* from, const char* to);
int LinkFile(const char* from, const char* to);
// fallocate() without FALLOC_FL_KEEP_SIZE: [offset, offset + length) gets disk blocks and the
// file grows to cover it; the new bytes read as zeros.
int ReserveFile(int fd, off_t offset, off_t length);
// A shared, writable mapping of [0, length) of `fd` (nullptr with errno on failure), and the
// same mapping grown or moved (nullptr with errno, the old mapping untouched, on failure).
char* MapFile(int fd, std::size_t length);
char* RemapFile(char* map, std::size_t oldLength, std::size_t newLength);
// Whether the filesystem holding `fd` overwrites reserved blocks in place, so that a store
// through a mapping into reserved room can never meet a full disk (a copy-on-write filesystem
// would need new blocks for it, and a mapping reports that as SIGBUS).
bool WritesInPlace(int fd);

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

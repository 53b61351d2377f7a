/*
 * Passes file operations on to the operating system after asking Inject whether this one should
 * fail instead. Inject counts the operations whose kind is armed and, at the chosen one, sets
 * errno so that the wrapper can return its usual failure value without making the call. FileFaults
 * sets and reads that shared state, which is held in atomics because several threads may be doing
 * file work. Platforms other than Linux get stubs for reserving and mapping.
 */
#include "engine/storage/FileOps.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace engine::prefs {
namespace {

std::atomic<unsigned> armedMask{0};
std::atomic<std::int64_t> failAt{0};
std::atomic<std::int64_t> counted{0};
std::atomic<bool> fired{false};
std::atomic<int> failErrno{0};
std::atomic<bool> failSticky{false};

// True when this operation is the one to fail; errno is set for the caller.
bool Inject(FileOp op) {
    // The acquire pairs with the release store that ends Arm, so a thread that sees the new mask
    // also sees the count, position and errno stored before it.
    const unsigned mask = armedMask.load(std::memory_order_acquire);
    if ((mask & static_cast<unsigned>(op)) == 0) return false;
    // fetch_add returns the old value, so adding 1 numbers operations from 1, and threads racing
    // here get different numbers. With position 3, operations 1 and 2 run and 3 fails; 4 runs
    // unless the fault is sticky.
    const std::int64_t n = counted.fetch_add(1, std::memory_order_acq_rel) + 1;
    const std::int64_t at = failAt.load(std::memory_order_acquire);
    if (n != at && !(failSticky.load(std::memory_order_acquire) && n > at)) return false;
    fired.store(true, std::memory_order_release);
    errno = failErrno.load(std::memory_order_acquire);
    return true;
}

}  // namespace

int OpenFile(const char* path, int flags, mode_t mode) {
    if (Inject(FileOp::Open)) return -1;
    return ::open(path, flags, mode);
}

ssize_t WriteAt(int fd, const void* data, std::size_t size, off_t offset) {
    // An injected failure writes nothing at all; it does not imitate a partial write.
    if (Inject(FileOp::Write)) return -1;
    return ::pwrite(fd, data, size, offset);
}

int Truncate(int fd, off_t length) {
    if (Inject(FileOp::Write)) return -1;
    return ::ftruncate(fd, length);
}

int SyncFile(int fd) {
    if (Inject(FileOp::Sync)) return -1;
    return ::fsync(fd);
}

int SyncData(int fd) {
    if (Inject(FileOp::Sync)) return -1;
    return ::fdatasync(fd);
}

int RenameFile(const char* from, const char* to) {
    if (Inject(FileOp::Rename)) return -1;
    return std::rename(from, to);
}

int LinkFile(const char* from, const char* to) {
    // Counted as a rename. Unlike rename(), link() fails with EEXIST when the target already
    // exists.
    if (Inject(FileOp::Rename)) return -1;
    return ::link(from, to);
}

// Elsewhere the store writes every record with pwrite(): WritesInPlace() is false there.
#if defined(__linux__)
int ReserveFile(int fd, off_t offset, off_t length) {
    if (Inject(FileOp::Write)) return -1;
    return ::fallocate(fd, 0, offset, length);
}

char* MapFile(int fd, std::size_t length) {
    if (Inject(FileOp::Map)) return nullptr;
    void* map = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // mmap() reports failure as MAP_FAILED, which is not a null pointer, so it is translated for
    // callers that test for nullptr.
    return map == MAP_FAILED ? nullptr : static_cast<char*>(map);
}

char* RemapFile(char* map, std::size_t oldLength, std::size_t newLength) {
    if (Inject(FileOp::Map)) return nullptr;
    // MREMAP_MAYMOVE lets the kernel relocate the mapping, so after success pointers into the old
    // one must be recomputed from the returned address.
    void* moved = ::mremap(map, oldLength, newLength, MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : static_cast<char*>(moved);
}

bool WritesInPlace(int fd) {
    struct statfs fs {};
    // A filesystem that cannot be identified counts as unsuitable, like the unknown types below.
    if (::fstatfs(fd, &fs) != 0) return false;
    // Only the ones known to keep fallocated blocks for overwrites: btrfs, ZFS, bcachefs and
    // network filesystems may not, overlayfs depends on what lies beneath.
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}
#else
// The stubs do not consult Inject, so they are neither counted nor made to fail by an armed fault.
int ReserveFile(int, off_t, off_t) {
    errno = ENOTSUP;
    return -1;
}

char* MapFile(int, std::size_t) {
    errno = ENOTSUP;
    return nullptr;
}

char* RemapFile(char*, std::size_t, std::size_t) {
    errno = ENOTSUP;
    return nullptr;
}

bool WritesInPlace(int) {
    return false;
}
#endif

void FileFaults::Arm(unsigned mask, std::int64_t n, int err, bool sticky) {
    // Counting is switched off while the other fields change and switched on by the last store,
    // which publishes them together.
    armedMask.store(0, std::memory_order_release);
    counted.store(0, std::memory_order_release);
    // Operations are numbered from 1, so a position of 0 without sticky matches none and merely
    // counts them.
    failAt.store(n, std::memory_order_release);
    failErrno.store(err, std::memory_order_release);
    failSticky.store(sticky, std::memory_order_release);
    fired.store(false, std::memory_order_release);
    armedMask.store(mask & kAllFileOps, std::memory_order_release);
}

void FileFaults::Disarm() {
    // The count and the fired flag are left alone, so a test can still read them after disarming.
    armedMask.store(0, std::memory_order_release);
    failAt.store(0, std::memory_order_release);
}

std::int64_t FileFaults::Counted() {
    return counted.load(std::memory_order_acquire);
}

bool FileFaults::Fired() {
    return fired.load(std::memory_order_acquire);
}

}  // namespace engine::prefs

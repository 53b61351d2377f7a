#include "engine/storage/PrefsStore.h"

#include "engine/storage/FileOps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine::prefs {
namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// For calls whose failure leaves nothing to do: each use says why that is safe.
void IgnoreFailure(int) {}

bool WriteAll(int fd, std::string_view data, std::uint64_t offset, int& err) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n =
            WriteAt(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadRange(int fd, std::uint64_t offset, std::size_t length, std::string& out, int& err) {
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Grows the room of the journal `fd` (mapped at `map` over `room` bytes, or not at all when
// `room` is 0) so that [0, need) lies in it. The blocks are reserved before they are mapped: a
// store through the mapping into a hole would need a block the full disk may not have, and that
// comes as SIGBUS, not as an error. -1 when either step fails, with nothing changed but maybe a
// longer zero tail of the file, which the loader reads as free room.
int GrowRoom(int fd, std::uint64_t need, char*& map, std::uint64_t& room) {
    constexpr std::uint64_t step = PrefsStore::kJournalRoomStep;
    const std::uint64_t target = (need / step + 1) * step;
    if (ReserveFile(fd, static_cast<off_t>(room), static_cast<off_t>(target - room)) != 0) return -1;
    char* grown = room == 0 ? MapFile(fd, target) : RemapFile(map, room, target);
    if (grown == nullptr) return -1;
    map = grown;
    room = target;
    return 0;
}

enum class FileState { Missing, Read, Failed };

FileState ReadFile(const std::string& path, std::string& out, int& err) {
    const int fd = OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return err == ENOENT ? FileState::Missing : FileState::Failed;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return FileState::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileState::Read;
}

struct LoadedSnapshot {
    bool found = false;  // false: there is no such file
    Snapshot snapshot;
};

// One snapshot file, streamed (a store of tens of MB never sits in memory as text). Fails with
// the reason when the file cannot be read or is not a snapshot at all.
Result<LoadedSnapshot> LoadSnapshotFile(const std::string& path) {
    const int fd = OpenFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return LoadedSnapshot{};
        return Error{ErrnoText(errno)};
    }
    Result<Snapshot> parsed = ReadSnapshot(fd);
    ::close(fd);  // read-only: nothing to lose
    if (!parsed) return Error{parsed.error()};
    return LoadedSnapshot{true, parsed.take()};
}

std::string UnreadableText(const Snapshot& s) {
    return std::to_string(s.unreadable.size()) + (s.unreadable.size() == 1 ? " entry" : " entries") +
           " that do not read, the first " + Quote(s.unreadable.front());
}

}  // namespace

PrefsStore& CurrentStore() {
    static PrefsStore store;
    return store;
}

PrefsStore::~PrefsStore() {
    quiet = true;
    Close();
}

void PrefsStore::Report(LogType type, const std::string& text) {
    if (quiet)
        Debug::WriteToConsole(type, text);
    else
        Debug::Write(type, text);
}

void PrefsStore::DrainMessages() {
    if (!hasMessages.load(std::memory_order_acquire)) return;
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex);
        lines.swap(messages);
        hasMessages.store(false, std::memory_order_release);
    }
    for (const auto& line : lines) Report(LogType::Error, line);
}

// ---- values ---------------------------------------------------------------------------------

const Value* PrefsStore::Find(std::string_view key) const {
    std::string fixed;
    if (RepairUtf8(key, fixed)) key = fixed;
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

void PrefsStore::Set(std::string_view key, Value value) {
    std::string fixedKey;
    if (RepairUtf8(key, fixedKey)) {
        Report(LogType::Warning,
               "[PlayerPrefs] the key " + Quote(fixedKey) +
                   " is not valid UTF-8; it is stored with U+FFFD in place of the invalid bytes");
        key = fixedKey;
    }
    if (auto* s = std::get_if<std::string>(&value); s != nullptr && RepairUtf8(*s, repaired)) {
        Report(LogType::Warning,
               "[PlayerPrefs] the value of " + Quote(key) +
                   " is not valid UTF-8; it is stored with U+FFFD in place of the invalid bytes");
        s->swap(repaired);
    }
    if (auto it = entries.find(key); it != entries.end()) {
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        entries.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key);
}

void PrefsStore::Delete(std::string_view key) {
    std::string fixed;
    if (RepairUtf8(key, fixed)) key = fixed;
    const auto it = entries.find(key);
    if (it == entries.end()) return;
    entries.erase(it);
    MarkDirty(key);
}

void PrefsStore::MarkDirty(std::string_view key) {
    if (dirty.find(key) != dirty.end()) return;
    if (spareDirty.empty()) {
        dirty.emplace(key);
        return;
    }
    auto node = std::move(spareDirty.back());
    spareDirty.pop_back();
    node.value().assign(key);
    dirty.insert(std::move(node));
}

void PrefsStore::ClearDirty() {
    while (!dirty.empty()) spareDirty.push_back(dirty.extract(dirty.begin()));
}

void PrefsStore::DeleteAll() {
    // An empty store stays empty whatever deletions are still unsaved.
    if (entries.empty()) return;
    entries.clear();
    ClearDirty();
    clearPending = true;
}

// ---- saving ---------------------------------------------------------------------------------

void PrefsStore::Save() {
    DrainMessages();
    if (dirty.empty() && !clearPending) return;
    if (!open || readOnly) {
        ClearDirty();
        clearPending = false;
        return;
    }
    changes.clear();
    for (const std::string& key : dirty) {
        const auto it = entries.find(key);
        if (it == entries.end() && clearPending) continue;
        changes.push_back({key, it == entries.end() ? nullptr : &it->second});
    }
    record.clear();
    AppendRecord(record, clearPending, changes);
    if (!AppendToJournal()) return;  // the changes stay pending for the next save
    ClearDirty();
    clearPending = false;
    MaybeStartFold();
}

bool PrefsStore::AppendToJournal() {
    std::unique_lock lock(mutex);
    int err = 0;
    if (journalFd < 0) {
        journalFd = OpenFile(journalPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (journalFd < 0) err = errno;
        journalSize = 0;
        dirSyncPending = true;
    }
    if (journalFd >= 0) {
        if (WriteRecord(err)) {
            journalSize += record.size();
            const bool wasIdle = !syncPending;
            syncPending = true;
            lock.unlock();
            if (wasIdle) wake.notify_one();
            writeFailing = false;
            return true;
        }
    }
    lock.unlock();
    if (!writeFailing) {
        Report(LogType::Error, "[PlayerPrefs] could not save to " + journalPath + ": " + ErrnoText(err) +
                                   "; the changes are kept and the next save retries");
        writeFailing = true;
    }
    return false;
}

// Under `mutex`, on an open journal: stores the record at journalSize through the mapping when it
// has room or gets some (no system call once warm), else writes it with pwrite(). On failure
// nothing of it is left to replay.
bool PrefsStore::WriteRecord(int& err) {
    const std::uint64_t end = journalSize + record.size();
    bool room = end <= journalRoom;
    if (!room && mapJournal && !reserveUnsupported) {
        room = GrowRoom(journalFd, end, journalMap, journalRoom) == 0;
        // A file that can never get room (one without extents on ext4) is not asked again.
        if (!room && errno == EOPNOTSUPP) reserveUnsupported = true;
    }
    if (room) {
        std::memcpy(journalMap + journalSize, record.data(), record.size());
        return true;
    }
    if (WriteAll(journalFd, record, journalSize, err)) return true;
    // A torn record would hide every later one from the replay: what it put into the room is
    // zeroed again, and the file is cut back, never below the room (the mapping must stay on
    // the file). Should the cut fail, the torn bytes lie past journalSize, where the next
    // record overwrites them.
    if (journalSize < journalRoom)
        std::memset(journalMap + journalSize, 0,
                    std::min<std::uint64_t>(record.size(), journalRoom - journalSize));
    IgnoreFailure(Truncate(journalFd, static_cast<off_t>(std::max(journalSize, journalRoom))));
    return false;
}

void PrefsStore::DropJournalMap() {
    // Unmapping only fails for a range that is not mapped; there is nothing to keep then.
    if (journalMap != nullptr) IgnoreFailure(::munmap(journalMap, journalRoom));
    journalMap = nullptr;
    journalRoom = 0;
}

void PrefsStore::MaybeStartFold() {
    std::uint64_t covered;
    std::string text;
    {
        std::lock_guard lock(mutex);
        if (foldBusy || journalSize < nextFoldAt) return;
        covered = journalSize;  // stable: only this thread appends
        foldBusy = true;
        text.swap(spareSnapshot);
    }
    ++foldsStarted;
    text.clear();
    AppendSnapshot(text, entries, foldOrder);
    FoldJob next{std::move(text), covered, 0};
    next.threshold = FoldThreshold(next.snapshot.size());
    {
        std::lock_guard lock(mutex);
        job = std::move(next);
    }
    wake.notify_one();
}

std::uint64_t PrefsStore::FoldThreshold(std::size_t snapshotBytes) const {
    return std::max<std::uint64_t>(minFoldBytes, 2 * static_cast<std::uint64_t>(snapshotBytes));
}

void PrefsStore::SetMinFoldBytes(std::size_t bytes) {
    minFoldBytes = std::max<std::size_t>(bytes, 1);
    std::lock_guard lock(mutex);
    nextFoldAt = journalSize + minFoldBytes;
}

void PrefsStore::SaveAndSync() {
    Save();
    if (!open || readOnly) return;
    std::unique_lock lock(mutex);
    if (!syncPending && !dirSyncPending && !syncing) return;
    syncUrgent = true;
    wake.notify_one();
    done.wait(lock, [&] { return !syncPending && !dirSyncPending && !syncing; });
    lock.unlock();
    DrainMessages();
}

void PrefsStore::SaveAndFold() {
    Save();
    if (!open || readOnly) return;
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return !foldBusy; });
    if (journalSize == 0) return;
    foldBusy = true;
    ++foldsStarted;
    FoldJob next{std::string(), journalSize, 0};
    lock.unlock();
    AppendSnapshot(next.snapshot, entries);
    next.threshold = FoldThreshold(next.snapshot.size());
    lock.lock();
    job = std::move(next);
    wake.notify_one();
    done.wait(lock, [&] { return !foldBusy; });
    lock.unlock();
    DrainMessages();
}

// ---- the worker -----------------------------------------------------------------------------

void PrefsStore::RunWorker() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastSync = Clock::now() - kSyncInterval;
    std::unique_lock lock(mutex);
    for (;;) {
        if (job) {
            FoldJob current = std::move(*job);
            job.reset();
            lock.unlock();
            RunFold(current);
            lock.lock();
            spareSnapshot = std::move(current.snapshot);
            foldBusy = false;
            done.notify_all();
            continue;
        }
        const bool due = syncPending || dirSyncPending;
        if (due && (syncUrgent || stopping || Clock::now() >= lastSync + kSyncInterval)) {
            const int fd = syncPending ? journalFd : -1;
            const bool syncDir = dirSyncPending;
            syncPending = dirSyncPending = syncUrgent = false;
            syncing = true;
            lock.unlock();
            // Only this thread closes journal files while it runs, so `fd` stays valid.
            std::string failure;
            if (fd >= 0 && SyncData(fd) != 0)
                failure = "[PlayerPrefs] could not flush " + journalPath + ": " + ErrnoText(errno);
            if (syncDir && SyncFile(dirFd) != 0)
                failure = "[PlayerPrefs] could not flush the folder " + folder + ": " + ErrnoText(errno);
            lastSync = Clock::now();
            lock.lock();
            syncing = false;
            syncFailing = !failure.empty();
            if (!failure.empty()) {
                messages.push_back(std::move(failure));
                hasMessages.store(true, std::memory_order_release);
            }
            done.notify_all();
            continue;
        }
        if (stopping) return;
        if (due)
            wake.wait_until(lock, lastSync + kSyncInterval);
        else
            wake.wait(lock);
    }
}

void PrefsStore::RunFold(const FoldJob& fold) {
    std::string error;
    const bool installed = InstallSnapshot(fold.snapshot, error);
    const std::uint64_t threshold = fold.threshold;
    std::unique_lock lock(mutex);
    auto fail = [&](std::string line) {
        messages.push_back(std::move(line));
        hasMessages.store(true, std::memory_order_release);
        nextFoldAt = journalSize + threshold;
    };
    if (!installed) {
        fail(error);
        return;
    }
    if (journalSize == fold.covered) {
        DropJournalMap();
        if (journalFd >= 0) ::close(journalFd);
        ::unlink(journalPath.c_str());
        journalFd = -1;
        journalSize = 0;
        syncPending = false;
        dirSyncPending = true;
        nextFoldAt = threshold;
        return;
    }
    // Records saved while the snapshot was written move to a fresh journal: first what is there
    // now, flushed without holding up the main thread, then the few bytes that came meanwhile.
    const int oldFd = journalFd;
    const std::uint64_t firstEnd = journalSize;
    lock.unlock();
    std::string tail;
    int err = 0;
    const int fd = OpenFile(journalTmpPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The old journal's records [covered, journalSize) read through its file: its mapping is
    // the same page cache. Its zero room is never carried.
    bool ok = fd >= 0 && ReadRange(oldFd, fold.covered, firstEnd - fold.covered, tail, err) &&
              WriteAll(fd, tail, 0, err);
    char* newMap = nullptr;
    std::uint64_t newRoom = 0;
    // Room for the next records, made here rather than on the main thread; without it they are
    // written with pwrite() until a reserve of the main thread succeeds.
    if (ok && mapJournal) IgnoreFailure(GrowRoom(fd, tail.size(), newMap, newRoom));
    ok = ok && SyncData(fd) == 0;
    if (fd < 0 || (!ok && err == 0)) err = errno;
    std::uint64_t newSize = tail.size();
    lock.lock();
    if (ok && journalSize > firstEnd) {
        ok =
            ReadRange(oldFd, firstEnd, journalSize - firstEnd, tail, err) && WriteAll(fd, tail, newSize, err);
        newSize += tail.size();
    }
    if (ok && RenameFile(journalTmpPath.c_str(), journalPath.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        if (newMap != nullptr) IgnoreFailure(::munmap(newMap, newRoom));  // see DropJournalMap
        if (fd >= 0) ::close(fd);
        ::unlink(journalTmpPath.c_str());
        // The old journal is still whole and still replays correctly over the new snapshot.
        fail("[PlayerPrefs] could not start a new " + journalPath + ": " + ErrnoText(err));
        return;
    }
    ::close(oldFd);
    char* const oldMap = journalMap;
    const std::uint64_t oldRoom = journalRoom;
    journalFd = fd;
    journalMap = newMap;
    journalRoom = newRoom;
    journalSize = newSize;
    syncPending = true;
    dirSyncPending = true;
    nextFoldAt = newSize + threshold;
    lock.unlock();
    // The main thread only stores through journalMap under the lock, so it has left the old one.
    if (oldMap != nullptr) IgnoreFailure(::munmap(oldMap, oldRoom));  // see DropJournalMap
}

void PrefsStore::StopWorker() {
    if (!worker.joinable()) return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

// ---- snapshots ------------------------------------------------------------------------------

bool PrefsStore::InstallSnapshot(const std::string& text, std::string& error) {
    const int fd = OpenFile(snapshotTmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "[PlayerPrefs] could not write " + snapshotTmpPath + ": " + ErrnoText(errno);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, text, 0, err);
    if (ok && SyncFile(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(snapshotTmpPath.c_str());
        error = "[PlayerPrefs] could not write " + snapshotTmpPath + ": " + ErrnoText(err);
        return false;
    }
    if (snapshotTrusted) {
        // Failing to rotate costs only the backup's freshness, never the new snapshot.
        IgnoreFailure(::unlink(backupPath.c_str()));
        if (LinkFile(snapshotPath.c_str(), backupPath.c_str()) != 0 && errno != ENOENT) {
            // Without hard links, move it: for a moment only the backup exists, which loading
            // handles, since the journal is only trimmed once the new snapshot is in place.
            IgnoreFailure(RenameFile(snapshotPath.c_str(), backupPath.c_str()));
        }
    }
    if (RenameFile(snapshotTmpPath.c_str(), snapshotPath.c_str()) != 0) {
        error = "[PlayerPrefs] could not replace " + snapshotPath + ": " + ErrnoText(errno);
        ::unlink(snapshotTmpPath.c_str());
        return false;
    }
    snapshotTrusted = true;
    // The journal is trimmed after this returns, so the rename must be on the disk first.
    if (SyncFile(dirFd) != 0) {
        error = "[PlayerPrefs] could not flush the folder " + folder + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

// ---- opening and closing --------------------------------------------------------------------

bool PrefsStore::Open(const std::string& dir) {
    Close();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    dirFd = dir.empty() ? -1 : OpenFile(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        const std::string why = dir.empty() ? "no folder given" : ec ? ec.message() : ErrnoText(errno);
        Report(LogType::Error, "[PlayerPrefs] cannot use the save folder " + Quote(dir) + ": " + why +
                                   "; preferences are kept in memory only");
        return false;
    }
    folder = dir;
    const std::string base = (std::filesystem::path(dir) / "prefs").string();
    snapshotPath = base + ".json";
    backupPath = base + ".json.bak";
    snapshotTmpPath = base + ".json.tmp";
    journalPath = base + ".journal";
    journalTmpPath = base + ".journal.tmp";
    if (::flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        readOnly = true;
        Report(LogType::Error,
               "[PlayerPrefs] " + folder +
                   " is in use by another process; preferences are loaded but will not be saved");
    }
    // Root passes permission checks, so this only catches what really refuses writes (modes for
    // other users, read-only mounts); a full disk shows at the first save.
    if (!readOnly && ::access(folder.c_str(), W_OK | X_OK) != 0) {
        readOnly = true;
        Report(LogType::Error, "[PlayerPrefs] cannot write to the save folder " + folder + " (" +
                                   ErrnoText(errno) + "); preferences are loaded but will not be saved");
    }
    open = true;
    Load();
    mapJournal = mapAllowed && !readOnly && WritesInPlace(dirFd);
    if (!readOnly) {
        stopping = false;
        worker = std::thread([this] { RunWorker(); });
    }
    return !readOnly;
}

void PrefsStore::Load() {
    foldOrder.reserve(64);  // the keys' order for a fold; grows with room to spare
    if (!readOnly) {
        // Left by a save that was interrupted before its rename; the files they were meant to
        // replace are still whole.
        for (const std::string* path : {&snapshotTmpPath, &journalTmpPath}) {
            if (::unlink(path->c_str()) == 0)
                Report(LogType::Warning, "[PlayerPrefs] removed " + *path + ", left by an interrupted save");
        }
    }
    // A snapshot that parses but holds entries that do not read is as damaged as one that does
    // not parse: what it lost is taken from the backup, and it is never rotated into the backup.
    Result<LoadedSnapshot> primary = LoadSnapshotFile(snapshotPath);
    snapshotTrusted = primary && primary->found && primary->snapshot.unreadable.empty();
    bool repair = false;  // fold a sound prefs.json at once
    if (snapshotTrusted) {
        entries = std::move(primary->snapshot.entries);
    } else {
        const bool missing = primary && !primary->found;
        const bool partial = primary && primary->found;
        const bool damaged = !missing;
        std::string line = "[PlayerPrefs] " + snapshotPath;
        if (missing)
            line += " is missing";
        else if (partial)
            line += " is damaged (" + UnreadableText(primary->snapshot) + ")";
        else
            line += " is damaged (" + primary.error() + ")";
        Result<LoadedSnapshot> backup = LoadSnapshotFile(backupPath);
        const bool backupRead = backup && backup->found;
        const std::string backupNote =
            backupRead && !backup->snapshot.unreadable.empty()
                ? " (itself with " + UnreadableText(backup->snapshot) + ", which are lost)"
                : "";
        if (partial) {
            entries = std::move(primary->snapshot.entries);
            int recovered = 0;
            if (backupRead) {
                for (const std::string& key : primary->snapshot.unreadable) {
                    const auto it = backup->snapshot.entries.find(key);
                    if (it == backup->snapshot.entries.end()) continue;
                    entries.insert_or_assign(key, it->second);
                    ++recovered;
                }
            }
            const std::size_t lost =
                primary->snapshot.unreadable.size() - static_cast<std::size_t>(recovered);
            if (backupRead)
                line += "; kept its readable entries and took " + std::to_string(recovered) +
                        " of the others from the backup " + backupPath + backupNote;
            else
                line += "; kept its readable entries" +
                        (backup ? " (there is no backup " + backupPath + ")"
                                : " (the backup " + backupPath + " is damaged too: " + backup.error() + ")");
            if (lost > 0) line += "; " + std::to_string(lost) + " could not be recovered";
        } else if (backupRead) {
            entries = std::move(backup->snapshot.entries);
            line += "; loaded the backup " + backupPath + backupNote;
        } else if (!backup) {
            line += " and so is the backup " + backupPath + " (" + backup.error() +
                    "); starting with empty preferences";
        } else if (damaged) {
            line += " and there is no backup " + backupPath + "; starting with empty preferences";
        }
        if (damaged && !readOnly) {
            // Kept for whoever wants to look at it; the repaired snapshot takes its place.
            // A link, so the damaged file stays in place until the repaired one replaces it.
            const std::string aside = snapshotPath + ".damaged";
            IgnoreFailure(::unlink(aside.c_str()));  // an older damaged copy; this one is newer
            if (LinkFile(snapshotPath.c_str(), aside.c_str()) == 0)
                line += "; the damaged file is kept as " + aside;
        }
        if (damaged || backupRead) Report(LogType::Error, line);
        repair = damaged || backupRead;
    }

    std::string text;
    int err = 0;
    bool journalFound = false;
    ReplayResult replay;
    switch (ReadFile(journalPath, text, err)) {
        case FileState::Missing:
            break;
        case FileState::Failed:
            journalFound = true;
            replay.damaged = true;
            replay.reason = ErrnoText(err);
            break;
        case FileState::Read:
            journalFound = true;
            replay = ReplayJournal(text, entries);
            break;
    }
    if (replay.damaged) {
        Report(LogType::Error, "[PlayerPrefs] " + journalPath + ": " + replay.reason +
                                   "; it and any later records were ignored");
    }
    if (readOnly) return;
    // A journal of zero room only (a crash before its first record) holds nothing to fold;
    // should its removal not last, it still replays as nothing.
    if (journalFound && replay.records == 0 && !replay.damaged && !repair) {
        IgnoreFailure(::unlink(journalPath.c_str()));
        return;
    }

    // A recovered journal (maybe with a torn tail that would hide later records) or a snapshot
    // taken from the backup is folded into a sound prefs.json at once.
    if (!journalFound && !repair) return;
    std::string snapshot, error;
    AppendSnapshot(snapshot, entries);
    if (InstallSnapshot(snapshot, error)) {
        // A journal that comes back after a power loss replays into the same values.
        IgnoreFailure(::unlink(journalPath.c_str()));
        IgnoreFailure(SyncFile(dirFd));
        nextFoldAt = FoldThreshold(snapshot.size());
        return;
    }
    Report(LogType::Error, error);
    if (!journalFound) return;
    // Keep appending to the journal, after its last sound record.
    journalFd = OpenFile(journalPath.c_str(), O_RDWR | O_CLOEXEC);
    if (journalFd >= 0 && Truncate(journalFd, static_cast<off_t>(replay.validBytes)) == 0) {
        journalSize = replay.validBytes;
        nextFoldAt = journalSize + FoldThreshold(snapshot.size());
        return;
    }
    Report(LogType::Error, "[PlayerPrefs] cannot reuse " + journalPath + ": " + ErrnoText(errno) +
                               "; preferences are loaded but will not be saved");
    if (journalFd >= 0) ::close(journalFd);
    journalFd = -1;
    readOnly = true;
}

Status PrefsStore::SaveStatus() {
    DrainMessages();
    if (!open) return Error{"[PlayerPrefs] no save folder is open: preferences are kept in memory only"};
    if (readOnly)
        return Error{"[PlayerPrefs] " + folder + " is read-only for this process: nothing is saved"};
    if (writeFailing) return Error{"[PlayerPrefs] the last changes could not be written to " + journalPath};
    std::lock_guard lock(mutex);
    if (syncFailing) return Error{"[PlayerPrefs] the last changes could not be flushed to " + journalPath};
    return Ok();
}

void PrefsStore::Close() {
    if (open && !readOnly) {
        SaveAndFold();
        StopWorker();
    }
    DrainMessages();
    if (journalFd >= 0) {
        DropJournalMap();
        // A journal left by a fold that failed keeps only its records; were the cut to fail, its
        // zero room would read as free room all the same.
        if (journalSize > 0) IgnoreFailure(Truncate(journalFd, static_cast<off_t>(journalSize)));
        ::close(journalFd);
        if (journalSize == 0) ::unlink(journalPath.c_str());
    }
    if (dirFd >= 0) ::close(dirFd);  // releases the folder lock
    ResetState();
}

void PrefsStore::ResetState() {
    entries.clear();
    dirty.clear();
    spareDirty.clear();
    clearPending = false;
    folder.clear();
    open = readOnly = writeFailing = false;
    syncFailing = false;
    dirFd = -1;
    snapshotTrusted = false;
    journalFd = -1;
    journalSize = 0;
    journalMap = nullptr;
    journalRoom = 0;
    mapJournal = false;
    reserveUnsupported = false;
    nextFoldAt = minFoldBytes;
    syncPending = dirSyncPending = syncing = syncUrgent = stopping = false;
    job.reset();
    foldBusy = false;
    messages.clear();
    hasMessages.store(false);
}

}  // namespace engine::prefs

// The file side of PlayerPrefs: loading with its fallbacks, the journal, and the background
// thread that makes the journal durable and folds it into new snapshots.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Result.h"
#include "engine/storage/PrefsFormat.h"

namespace engine::prefs {

// One store. The main thread owns the values and appends journal records; the worker thread
// only syncs, writes snapshots it is handed as text, and swaps journal files (and their mapped
// room), all under `mutex` where they touch what the main thread uses. See PlayerPrefs.h for the
// files and the reasons.
class PrefsStore {
public:
    PrefsStore() = default;
    ~PrefsStore();  // a final Close, its lines going straight to the console
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool Open(const std::string& dir);
    void Close();
    bool isOpen() const { return open; }
    const std::string& dir() const { return folder; }

    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Delete(std::string_view key);
    void DeleteAll();

    void Save();
    void SaveAndSync();  // returns once the journal is on the disk
    void SaveAndFold();  // returns once prefs.json holds everything (unless the disk refused)
    // Whether what was saved is on the disk: an error when the store is closed or read-only, or
    // when the last journal write or flush failed (a later success clears it).
    Status SaveStatus();
    std::uint64_t FoldsStarted() const { return foldsStarted; }

    // The smallest journal that triggers a background fold [bytes], > 0. Tests lower it.
    void SetMinFoldBytes(std::size_t bytes);
    static constexpr std::size_t kDefaultMinFoldBytes = 64 * 1024;
    // Whether journal records may be stored through a mapping of the journal's reserved room
    // (where the filesystem allows it); otherwise each is written with pwrite(). Read at Open.
    // Tests and benchmarks turn it off to compare the two.
    void SetJournalMapping(bool allowed) { mapAllowed = allowed; }
    // The journal's room is reserved in steps of this many bytes, a multiple of the page size.
    static constexpr std::uint64_t kJournalRoomStep = 64 * 1024;

private:
    struct FoldJob {
        std::string snapshot;     // the whole store as prefs.json text
        std::uint64_t covered;    // journal bytes the snapshot already holds
        std::uint64_t threshold;  // journal growth that starts the next fold [bytes]
    };

    void Load();
    bool InstallSnapshot(const std::string& text, std::string& error);
    bool AppendToJournal();
    bool WriteRecord(int& err);
    void DropJournalMap();
    void MaybeStartFold();
    std::uint64_t FoldThreshold(std::size_t snapshotBytes) const;
    void RunWorker();
    void RunFold(const FoldJob& job);
    void StopWorker();
    void Report(LogType type, const std::string& text);
    void DrainMessages();
    void ResetState();
    void MarkDirty(std::string_view key);
    void ClearDirty();

    // Main thread only.
    Entries entries;
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty;
    // Nodes of saved dirty keys, kept for the next changes: saving a changed key every frame
    // allocates nothing once warm.
    std::vector<decltype(dirty)::node_type> spareDirty;
    bool clearPending = false;
    std::string folder, snapshotPath, backupPath, snapshotTmpPath, journalPath, journalTmpPath;
    bool open = false;
    bool readOnly = false;
    bool quiet = false;         // lines to the console directly (static destruction)
    bool writeFailing = false;  // the last journal write failed; reported once per streak
    std::string record;
    std::vector<Change> changes;
    std::string repaired;
    std::size_t minFoldBytes = kDefaultMinFoldBytes;
    bool mapAllowed = true;
    bool reserveUnsupported = false;  // the journal's file system refused fallocate() as unsupported
    std::thread worker;

    // Set at Open, then read by the worker only (mapJournal by the main thread too).
    int dirFd = -1;
    bool mapJournal = false;       // records are stored through journalMap where there is room
    bool snapshotTrusted = false;  // prefs.json is sound and may become the backup

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;   // the worker waits on it
    std::condition_variable done;   // the main thread waits on it
    int journalFd = -1;             // -1: no journal file yet
    std::uint64_t journalSize = 0;  // bytes of records; the file may be longer by its zero room
    // A shared writable mapping of [0, journalRoom) of journalFd, all of it on reserved blocks
    // (nullptr: none). Its pages are the page cache, so a record stored there survives a killed
    // process as a written one does, and the worker's fdatasync writes them back.
    char* journalMap = nullptr;
    std::uint64_t journalRoom = 0;  // bytes mapped [bytes], a multiple of kJournalRoomStep
    std::uint64_t nextFoldAt = kDefaultMinFoldBytes;
    bool syncPending = false;     // journal bytes not yet fdatasync'ed
    bool dirSyncPending = false;  // a file appeared or vanished in the folder
    bool syncing = false;
    bool syncUrgent = false;
    bool syncFailing = false;  // the last flush failed
    bool stopping = false;
    std::optional<FoldJob> job;
    bool foldBusy = false;
    std::uint64_t foldsStarted = 0;  // main thread only
    // The text of the last fold, handed back by the worker once written, so the next snapshot is
    // made in memory the store already has (guarded by `mutex`).
    std::string spareSnapshot;
    std::vector<const Entries::value_type*> foldOrder;  // main thread only: keys in snapshot order
    std::vector<std::string> messages;  // error lines from the worker, logged by the main thread
    std::atomic<bool> hasMessages{false};
};

// The store behind PlayerPrefs.
PrefsStore& CurrentStore();

}  // namespace engine::prefs

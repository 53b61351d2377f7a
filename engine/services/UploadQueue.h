// A durable, bounded queue of JSON records on disk that uploads itself in batches: the shared
// back end of the analytics and attribution clients.
//
// Records are appended to <folder>/events.jsonl, one JSON object per line, each stamped with a
// "seq" number. Writes reach the file at once and are fsynced in batches (every `FsyncEvery`
// records, at most `FsyncIntervalSeconds` apart, and on Flush/destruction). With an upload
// address set, the oldest records go out in batches as one POST of
//   {"source": <name>, "instance_id": <id>, "events": [records...]}
// and leave the file only once the server accepted them (status < 400). A failed upload keeps
// everything and is retried after RetryBaseSeconds * 2^(failures - 1), capped at RetryMaxSeconds.
// Beyond MaxRecords the oldest records are dropped with a warning. Upload is at-least-once: a
// crash after the server accepted a batch but before the file was rewritten sends it again
// (the seq numbers let the server drop repeats).
//
// Seq numbers never repeat for an instance id, across runs, full uploads and crashes: before
// records leave the log (a rewrite) the next seq is written atomically to <folder>/next_seq, and a
// new run starts past both that mark and the highest seq in the log. A stored line whose seq is not a
// plausible number (above 2^53 - 1, where JSON readers lose integers) keeps its record under a new
// seq instead of wrapping the counter.
//
// One process owns the folder (an exclusive lock on it): a second process that opens the same
// folder leaves it alone (one error line) and keeps its own records in memory, never uploading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ServiceSettings;

struct UploadSettings {
    std::string UploadUrl;  // empty = keep the records locally only
    std::string ApiKey;     // secret; sent in ApiKeyHeader when set
    std::string ApiKeyHeader = "X-Api-Key";
    int BatchSize = 50;                 // records per upload, >= 1
    double UploadIntervalSeconds = 30;  // [s] a partial batch waits at most this long
    double UploadTimeoutSeconds = 15;   // [s] per upload request, > 0
    double RetryBaseSeconds = 2;        // [s] first retry delay, > 0
    double RetryMaxSeconds = 300;       // [s] cap of the doubling delay
    int MaxRecords = 10000;             // kept on disk at most, >= 1
    int FsyncEvery = 20;                // records between fsyncs, >= 1
    double FsyncIntervalSeconds = 1;    // [s] an unsynced record waits at most this long

    // The upload keys of a settings file: "UploadUrl", "ApiKey", "ApiKeyHeader", "BatchSize" (each
    // overridable by envPrefix + UPLOAD_URL, API_KEY, API_KEY_HEADER, BATCH_SIZE), "MaxStoredEvents"
    // (envPrefix + MAX_EVENTS), "UploadIntervalSeconds", "UploadTimeoutSeconds", "RetryBaseSeconds",
    // "RetryMaxSeconds", "FsyncEvery", "FsyncIntervalSeconds".
    static UploadSettings Load(const ServiceSettings& settings, const std::string& envPrefix);
};

class UploadQueue {
public:
    // `name` labels log lines and the batches; `folder` is created if missing. A folder that cannot
    // be written is one error line: the queue then works in memory only.
    UploadQueue(std::string name, std::string folder, UploadSettings settings);
    ~UploadQueue();  // fsyncs; an upload in flight is left to be sent again next run
    UploadQueue(const UploadQueue&) = delete;
    UploadQueue& operator=(const UploadQueue&) = delete;

    // `record` must be one JSON object (the caller builds it); it gets a leading "seq" field.
    // Returns the record's seq.
    std::uint64_t Append(std::string_view record);
    void Tick(double unscaledDeltaSeconds);
    void Flush();

    // Extra headers for every upload (e.g. an app token); values are never logged.
    void SetUploadHeader(std::string name, std::string value);
    // Uploads are held while paused (e.g. until an SDK is started); records still accumulate.
    void SetUploadPaused(bool paused) { uploadPaused = paused; }

    std::size_t size() const { return records.size(); }
    std::vector<std::string> Records() const;  // as stored, oldest first
    bool uploading() const { return inFlight > 0; }
    bool readOnly() const { return lockedOut; }
    int consecutiveFailures() const { return failures; }
    double retryInSeconds() const { return retryWait; }  // 0 when no retry is pending
    const std::string& instanceId() const { return instance; }
    const std::string& logPath() const { return filePath; }
    const UploadSettings& settings() const { return config; }

private:
    struct Record {
        std::uint64_t seq;
        std::string text;
    };
    void Load();
    std::uint64_t NextSeq();
    void SaveSeqMark();
    void WriteLine(const std::string& line);
    void Sync();
    void Rewrite();
    void EnforceBound();
    void StartUpload();
    void UploadFinished(bool ok, std::uint64_t lastSeq, std::string error);

    std::string name;
    std::string folder;
    std::string filePath;
    UploadSettings config;
    std::vector<std::pair<std::string, std::string>> extraHeaders;
    std::deque<Record> records;
    std::uint64_t nextSeq = 1;
    int folderFd = -1;       // holds the folder's lock
    bool lockedOut = false;  // another process owns the folder
    std::string instance;
    int fd = -1;
    bool diskOk = false;
    bool writeFailed = false;   // a write was lost; the next Sync rewrites the file whole
    std::size_t fileLines = 0;  // lines in the file, records dropped by the bound included
    std::uint64_t dropped = 0;  // dropped by the bound since the last warning
    int unsynced = 0;
    double sinceSync = 0;
    double sinceUpload = 0;
    double retryWait = 0;
    int failures = 0;
    int inFlight = 0;
    bool uploadPaused = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace engine

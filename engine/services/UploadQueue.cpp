/*
 * Keeps the same records in a deque and in a line-per-record file, and posts them from the front
 * of the deque. Append stamps a record, writes its line, queues it and applies the size bound;
 * Tick is the clock for both fsyncs and uploads. StartUpload sends a batch and UploadFinished
 * either removes it and calls Rewrite or sets the retry delay. Lost writes are not repaired on the
 * spot: they set writeFailed, which turns the next Sync into a Rewrite from memory. The
 * constructor must take the folder lock before it loads or writes there.
 */
#include "engine/services/UploadQueue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/json/JsonParse.h"
#include "engine/net/WebRequest.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using json = nlohmann::json;

// write() may accept only part of the data, so the loop goes on from where it stopped: with 60 of
// 100 bytes taken, p moves on by 60 and 40 are left. A signal that interrupts the call is retried;
// other errors return false, possibly with part of the data already in the file.
bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A rename is a change to the folder, so the folder needs its own fsync for the new name to
// survive a power loss.
void SyncFolder(const std::string& folder) {
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Writes `data` to `path` through a temporary file, flushed and renamed over it.
bool WriteFileAtomically(const std::string& path, const std::string& folder, const std::string& data) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The contents must reach the disk before the rename; otherwise a crash could leave the final
    // name on an empty or partial file.
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    ::close(fd);
    // On failure the old file at path is untouched and only the temporary one is removed.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Largest seq stored: JSON readers keep integers exact up to 2^53 - 1.
constexpr std::uint64_t kMaxSeq = (std::uint64_t{1} << 53) - 1;

// Digits only, so signs, spaces and a trailing carriage return are refused. The limit of 16
// characters, the length of 2^53 - 1, also keeps stoull from overflowing and throwing.
bool ParseSeq(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoull(text);
    return out >= 1 && out <= kMaxSeq;
}

std::string NewInstanceId(const std::string& queueName) {
    std::mt19937_64 rd(Random::StreamSeed("instance id " + queueName));
    static const char* hex = "0123456789abcdef";
    std::string id;
    // The low four bits of each draw pick one digit, so 10 gives 'a'. The constructor accepts a
    // stored id only in this form, 32 lowercase hex digits.
    for (int i = 0; i < 32; ++i) id += hex[rd() & 15];
    return id;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

UploadSettings UploadSettings::Load(const ServiceSettings& s, const std::string& envPrefix) {
    // Returns a temporary string that lives until the end of the full expression, so the c_str()
    // pointers below stay valid for the whole call.
    auto env = [&](const char* suffix) { return envPrefix + suffix; };
    UploadSettings u;
    u.UploadUrl = s.GetString("UploadUrl", "", env("UPLOAD_URL").c_str());
    u.ApiKey = s.GetString("ApiKey", "", env("API_KEY").c_str());
    // From here on the member initialisers in UploadSettings serve as the defaults. Ranges are not
    // checked here; the UploadQueue constructor does that.
    u.ApiKeyHeader = s.GetString("ApiKeyHeader", u.ApiKeyHeader, env("API_KEY_HEADER").c_str());
    u.BatchSize = static_cast<int>(s.GetInt("BatchSize", u.BatchSize, env("BATCH_SIZE").c_str()));
    u.UploadIntervalSeconds = s.GetDouble("UploadIntervalSeconds", u.UploadIntervalSeconds);
    u.UploadTimeoutSeconds = s.GetDouble("UploadTimeoutSeconds", u.UploadTimeoutSeconds);
    u.RetryBaseSeconds = s.GetDouble("RetryBaseSeconds", u.RetryBaseSeconds);
    u.RetryMaxSeconds = s.GetDouble("RetryMaxSeconds", u.RetryMaxSeconds);
    u.MaxRecords = static_cast<int>(s.GetInt("MaxStoredEvents", u.MaxRecords, env("MAX_EVENTS").c_str()));
    u.FsyncEvery = static_cast<int>(s.GetInt("FsyncEvery", u.FsyncEvery));
    u.FsyncIntervalSeconds = s.GetDouble("FsyncIntervalSeconds", u.FsyncIntervalSeconds);
    return u;
}

UploadQueue::UploadQueue(std::string name, std::string folder, UploadSettings settings)
    : name(std::move(name)), folder(std::move(folder)), config(std::move(settings)) {
    config.BatchSize = std::max(1, config.BatchSize);
    config.MaxRecords = std::max(1, config.MaxRecords);
    config.FsyncEvery = std::max(1, config.FsyncEvery);
    // Written as !(x > 0) so that NaN is replaced along with zero and negative values.
    if (!(config.RetryBaseSeconds > 0)) config.RetryBaseSeconds = 2;
    if (config.RetryMaxSeconds < config.RetryBaseSeconds) config.RetryMaxSeconds = config.RetryBaseSeconds;
    if (!(config.UploadTimeoutSeconds > 0)) config.UploadTimeoutSeconds = 15;

    filePath = this->folder + "/events.jsonl";
    std::error_code ec;
    std::filesystem::create_directories(this->folder, ec);
    folderFd = ::open(this->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // LOCK_NB makes a taken lock fail at once instead of blocking. flock() locks belong to the
    // open descriptor, so a second queue on this folder in the same process is refused too.
    if (folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        lockedOut = true;
        Debug::LogError(
            "[" + this->name + "] " + this->folder +
            " is in use by another process; this run's records are kept in memory and not uploaded");
        // Leaves fd at -1 and diskOk false, which turns WriteLine and Sync into no-ops; Rewrite
        // and Tick check lockedOut themselves.
        return;
    }
    // Runs before the log is opened for appending, because Load may replace the file by a rename
    // and fd has to refer to the file that remains.
    Load();
    fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    diskOk = fd >= 0;
    if (!diskOk)
        Debug::LogError("[" + this->name + "] Cannot write " + filePath + " (" + std::strerror(errno) +
                        "); records are kept in memory only");

    std::string idPath = this->folder + "/instance_id";
    std::ifstream in(idPath);
    std::getline(in, instance);
    // A missing or malformed id file fails this test and gets a fresh id.
    if (instance.size() != 32 || instance.find_first_not_of("0123456789abcdef") != std::string::npos) {
        instance = NewInstanceId(this->name);
        if (diskOk) WriteFileAtomically(idPath, this->folder, instance + "\n");
    }
    if (!config.UploadUrl.empty())
        Debug::Log("[" + this->name + "] Uploading to " + ServiceSettings::RedactUrl(config.UploadUrl) +
                   ", API key " + ServiceSettings::Mask(config.ApiKey));
}

UploadQueue::~UploadQueue() {
    *alive = false;
    // Needs fd still open, and the folder lock still held in case it has to rewrite the file.
    Sync();
    if (fd >= 0) ::close(fd);
    if (folderFd >= 0) ::close(folderFd);  // releases the lock
}

// Rebuilds the queue from the log in steps that depend on their order: read and sort the records
// with a good seq, raise nextSeq past them and past the saved mark, and only then number the rest.
// Repairs are made in memory first and reach the disk through the single Rewrite at the end. A
// missing log returns early with an empty queue.
void UploadQueue::Load() {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return;
    std::string line;
    std::size_t damaged = 0, lines = 0;
    std::vector<std::string> renumber;  // intact records whose seq cannot be trusted
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        ++lines;
        Result<json> parsed = ParseJson(line, filePath);
        if (!parsed || !parsed->is_object()) {
            // An append cut short by a crash typically ends up here, as a last line that does not
            // parse.
            ++damaged;
            continue;
        }
        json& j = *parsed;
        auto seq = j.find("seq");
        // The JSON library stores only non-negative integers as unsigned, so -1, 1.5 and "7" all
        // fail here, as do 0 and values above kMaxSeq.
        if (seq == j.end() || !seq->is_number_unsigned() || seq->get<std::uint64_t>() > kMaxSeq ||
            seq->get<std::uint64_t>() == 0) {
            // Removed so that the new stamp below does not give the object two seq keys.
            j.erase("seq");
            // Compact output keeps the record on one line, and the replace handler substitutes
            // invalid UTF-8 where the default one would throw.
            renumber.push_back(j.dump(-1, ' ', false, json::error_handler_t::replace));
            continue;
        }
        // The original text is kept rather than dumped again, so the record is stored and uploaded
        // byte for byte as it was written.
        Record r{seq->get<std::uint64_t>(), std::move(line)};
        nextSeq = std::max(nextSeq, r.seq + 1);
        records.push_back(std::move(r));
    }
    // Uploads take records from the front in seq order.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.seq < b.seq; });
    std::uint64_t mark = 0;
    std::ifstream markFile(folder + "/next_seq");
    std::string markText;
    std::getline(markFile, markText);
    // The larger value wins: with 40 as the highest seq in the log and a mark of 45, numbering
    // goes on at 45. After a full upload the log is empty and the mark alone carries the count.
    if (ParseSeq(markText, mark)) nextSeq = std::max(nextSeq, mark);
    for (std::string& text : renumber) {
        // Splices the stamp in place of the opening brace: {"a":1} becomes {"seq":45,"a":1}. An
        // empty object is just two characters and takes no comma.
        std::string stamped = "{\"seq\":" + std::to_string(NextSeq());
        if (text.size() > 2) stamped += ",";
        stamped.append(text, 1, std::string::npos);
        records.push_back({nextSeq - 1, std::move(stamped)});
    }
    if (!renumber.empty()) {
        Debug::LogWarning("[" + name + "] Gave " + std::to_string(renumber.size()) +
                          " record(s) with an unreadable seq a new one in " + filePath);
        // Used here as a request to rewrite the file, although no write has failed.
        writeFailed = true;
    }
    fileLines = lines;
    if (damaged > 0) {
        Debug::LogWarning("[" + name + "] Skipped " + std::to_string(damaged) + " damaged line(s) in " +
                          filePath);
        writeFailed = true;  // rewrite without them at the first sync
    }
    // The limit may be lower than in the run that wrote the log; the oldest records go first.
    if (records.size() > static_cast<std::size_t>(config.MaxRecords)) {
        std::size_t excess = records.size() - config.MaxRecords;
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(excess));
        writeFailed = true;
    }
    if (writeFailed) Rewrite();
}

// nextSeq is the next unused number, so the mark saved from it is one above the last seq handed
// out: after 41 the file holds 42.
std::uint64_t UploadQueue::NextSeq() {
    return nextSeq++;
}

void UploadQueue::SaveSeqMark() {
    if (WriteFileAtomically(folder + "/next_seq", folder, std::to_string(nextSeq) + "\n")) return;
    Debug::LogError("[" + name + "] Cannot write " + folder + "/next_seq (" + std::strerror(errno) +
                    "); seq numbers could repeat after this run");
}

// Builds the stored text by replacing everything up to the first brace with the stamp: with seq 7,
// {"a":1} becomes {"seq":7,"a":1} and {} becomes {"seq":7}. The record is not parsed, so malformed
// input is stored as it came.
std::uint64_t UploadQueue::Append(std::string_view record) {
    std::uint64_t seq = NextSeq();
    std::string text = "{\"seq\":" + std::to_string(seq);
    std::size_t open = record.find('{');
    if (open == std::string_view::npos) {
        text += "}";  // not an object: keep the seq, at least
    } else {
        std::string_view rest = record.substr(open + 1);
        std::size_t first = rest.find_first_not_of(" \t");
        if (first != std::string_view::npos && rest[first] != '}') text += ",";
        text.append(rest.data(), rest.size());
    }
    WriteLine(text);
    records.push_back({seq, std::move(text)});
    EnforceBound();
    return seq;
}

void UploadQueue::WriteLine(const std::string& line) {
    if (!diskOk) return;
    if (!WriteAll(fd, line + "\n")) {
        // Logged on the first failure only; the flag stays up until a rewrite succeeds, so a full
        // disk does not add an error for each record.
        if (!writeFailed)
            Debug::LogError("[" + name + "] Cannot append to " + filePath + " (" + std::strerror(errno) +
                            "); will rewrite the file at the next sync");
        writeFailed = true;
        // Part of the line may already be in the file. Rewriting the whole file gets rid of such a
        // fragment, which another append would only extend.
        return;
    }
    ++fileLines;
    if (++unsynced >= config.FsyncEvery) Sync();
}

void UploadQueue::Sync() {
    if (!diskOk) return;
    // An fsync cannot bring back a lost line, so the file is rebuilt from memory instead.
    if (writeFailed) {
        Rewrite();
        return;
    }
    if (unsynced > 0) ::fsync(fd);
    unsynced = 0;
    sinceSync = 0;
}

void UploadQueue::Flush() {
    Sync();
}

void UploadQueue::Rewrite() {
    if (lockedOut) return;
    std::error_code ec;
    // Without an open log and with the folder gone there is nowhere to write, so this returns
    // quietly.
    if (fd < 0 && !std::filesystem::exists(folder, ec)) return;
    // Records leave the log only here: the mark goes first, so the next run starts past every
    // seq handed out, even when the log is empty then.
    SaveSeqMark();
    std::string data;
    for (auto& r : records) {
        data += r.text;
        data += '\n';
    }
    if (!WriteFileAtomically(filePath, folder, data)) {
        if (!writeFailed)
            Debug::LogError("[" + name + "] Cannot rewrite " + filePath + " (" + std::strerror(errno) + ")");
        // Keeps the request pending, so a later Sync tries again; the old log is still in place.
        writeFailed = true;
        return;
    }
    writeFailed = false;
    fileLines = records.size();
    unsynced = 0;
    sinceSync = 0;
    // The rename put a new file under this name while fd still refers to the replaced one, where
    // further appends would be lost. If reopening fails, diskOk turns false and new records stay
    // in memory.
    if (fd >= 0) {
        ::close(fd);
        fd = ::open(filePath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        diskOk = fd >= 0;
    }
}

void UploadQueue::EnforceBound() {
    const std::size_t limit = static_cast<std::size_t>(config.MaxRecords);
    if (records.size() > limit) {
        std::size_t excess = records.size() - limit;
        // One warning per overflow episode: dropped keeps growing while the queue sits at its
        // limit and returns to 0 once the queue is below it.
        if (dropped == 0)
            Debug::LogWarning("[" + name + "] Log full (" + std::to_string(limit) +
                              " records): dropping the oldest");
        dropped += excess;
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(excess));
    } else if (records.size() < limit) {
        dropped = 0;
    }
    // The file may run ahead of memory by a quarter of the limit before it is compacted.
    if (diskOk && fileLines > limit + std::max<std::size_t>(1, limit / 4)) Rewrite();
}

void UploadQueue::SetUploadHeader(std::string headerName, std::string value) {
    // A repeated name overwrites its value, so a renewed token replaces the old one.
    for (auto& h : extraHeaders)
        if (h.first == headerName) {
            h.second = std::move(value);
            return;
        }
    extraHeaders.emplace_back(std::move(headerName), std::move(value));
}

std::vector<std::string> UploadQueue::Records() const {
    std::vector<std::string> out;
    out.reserve(records.size());
    for (auto& r : records) out.push_back(r.text);
    return out;
}

void UploadQueue::Tick(double dt) {
    if (dt < 0) dt = 0;
    // Also runs while nothing is unsynced, so the first record after a quiet spell is usually
    // synced on the next tick.
    sinceSync += dt;
    if ((unsynced > 0 || writeFailed) && sinceSync >= config.FsyncIntervalSeconds) Sync();

    // Returning here also stops the upload clock, so time spent paused, in flight or with an empty
    // queue does not count towards the interval.
    if (config.UploadUrl.empty() || uploadPaused || lockedOut || inFlight > 0 || records.empty()) return;
    // A pending retry takes precedence over batch size and interval, so a full queue cannot cut
    // the delay short.
    if (retryWait > 0) {
        retryWait -= dt;
        if (retryWait > 1e-9) return;  // frame times do not add up exactly
        retryWait = 0;
        StartUpload();
        return;
    }
    sinceUpload += dt;
    if (records.size() >= static_cast<std::size_t>(config.BatchSize) ||
        sinceUpload >= config.UploadIntervalSeconds - 1e-9)
        StartUpload();
}

void UploadQueue::StartUpload() {
    const std::size_t n = std::min<std::size_t>(records.size(), static_cast<std::size_t>(config.BatchSize));
    if (n == 0) return;
    json head = {{"source", name}, {"instance_id", instance}};
    std::string body = head.dump();
    body.pop_back();  // reopen the object to append the records as they are stored
    body += ",\"events\":[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) body += ',';
        body += records[i].text;
    }
    body += "]}";
    // Remembered as a seq rather than a count, because EnforceBound may drop records from the
    // front while the request is under way.
    const std::uint64_t lastSeq = records[n - 1].seq;

    auto req = WebRequest::Post(config.UploadUrl, std::move(body), "application/json");
    req->SetTimeout(config.UploadTimeoutSeconds);
    if (!config.ApiKey.empty()) req->SetRequestHeader(config.ApiKeyHeader, config.ApiKey);
    for (auto& [h, v] : extraHeaders) req->SetRequestHeader(h, v);
    // Set before sending, so that if the callback ran inside SendWebRequest its reset to 0 would
    // not be overwritten.
    inFlight = 1;
    sinceUpload = 0;
    // The callback may outlive the queue. It holds only a weak reference to the token and checks
    // it before touching this, so a late answer to a destroyed queue is ignored.
    std::weak_ptr<bool> keep = alive;
    req->SendWebRequest([this, keep, lastSeq, n](WebRequest& r) {
        auto token = keep.lock();
        if (!token || !*token) return;
        if (r.result() == WebRequest::Result::Success) {
            UploadFinished(true, lastSeq, {});
        } else {
            std::string why =
                r.result() == WebRequest::Result::ProtocolError ? "server answered " + r.error() : r.error();
            UploadFinished(false, lastSeq, "upload of " + std::to_string(n) + " record(s) failed: " + why);
        }
    });
}

void UploadQueue::UploadFinished(bool ok, std::uint64_t lastSeq, std::string error) {
    inFlight = 0;
    if (ok) {
        while (!records.empty() && records.front().seq <= lastSeq) records.pop_front();
        // Called directly rather than through Sync, which would skip the rewrite when no write had
        // failed and leave the sent records in the log.
        Rewrite();
        failures = 0;
        retryWait = 0;
        // Drain a backlog without waiting for the interval.
        if (!records.empty()) sinceUpload = config.UploadIntervalSeconds;
        return;
    }
    ++failures;
    // With base 2 and cap 300 the delays run 2, 4, 8 and so on up to 256 at the eighth failure,
    // then stay at 300. Limiting the exponent to 30 keeps the power finite however long the server
    // is down.
    double delay = config.RetryBaseSeconds * std::pow(2.0, std::min(failures - 1, 30));
    retryWait = std::min(delay, config.RetryMaxSeconds);
    Debug::LogWarning("[" + name + "] " + error + "; " + std::to_string(records.size()) + " kept, retry in " +
                      Number(retryWait) + " s");
}

}  // namespace engine

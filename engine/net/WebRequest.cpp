/*
 * Sends HTTP and file requests through libcurl on one background thread and brings each result
 * back to the request that asked for it. SendWebRequest registers the request as pending, copies
 * its data into a Transfer and submits that to the worker, whose loop drives the curl handles. A
 * finished transfer is turned into a Delivery and passed to OutsideWork::Finish, whose callback
 * finds the pending request by id and runs its callback. A responder's answer skips the worker but
 * takes the same way back. Ids and an epoch counter decide whether a late result still counts:
 * Abort removes the id from the pending list, and Shutdown raises the epoch, stops the worker and
 * cancels what is left.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/OutsideWork.h"

namespace engine {

// What the worker hands back to the main thread for one finished transfer.
struct WebRequest::Delivery {
    // The defaults describe a failure with no response, so the worker's early rejections only have
    // to fill in the error text.
    Result result = Result::ConnectionError;
    long status = 0;
    std::string error;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool timedOut = false;
};

namespace {

// Everything the worker needs for one transfer, copied from the request at send time, so the
// worker never touches a WebRequest (whose callbacks must only ever run and die on the main thread).
struct Transfer {
    // Clear leaves the id, epoch, work id, timeout and size limit as they were; SendWebRequest
    // overwrites all five for each send.
    std::uint64_t id = 0;
    std::uint64_t epoch = 0;
    std::uint64_t workId = 0;  // OutsideWork's id, so a simulated run waits for this transfer
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 0;
    std::size_t maxBytes = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Curl writes its message here for as long as the easy handle lives, which is why the buffer
    // sits beside the handle. An empty first character means curl gave no detail.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string received;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    // Set by WriteBody just before it makes curl stop, so Outcome can tell the size limit from
    // other write errors; curl reports both with the same code.
    bool tooLarge = false;

    ~Transfer() { Clear(); }
    // Ready to be filled in again; the strings keep their memory.
    void Clear() {
        // The easy handle goes first because it still points at the header list, the body and the
        // error buffer of this object.
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        easy = nullptr;
        headerList = nullptr;
        errorBuffer[0] = '\0';
        url.clear();
        method.clear();
        body.clear();
        headers.clear();
        received.clear();
        statusLine.clear();
        responseHeaders.clear();
        tooLarge = false;
    }
};

// Strips whitespace from both ends, including the CR LF that ends a header line: " text/html\r\n"
// becomes "text/html". A string of only whitespace is emptied by the first erase.
std::string Trim(std::string s) {
    // Taking unsigned char matters: std::isspace is undefined for negative values, which plain
    // char can give for bytes above 127.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

bool IEquals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsFileUrl(const std::string& url) {
    return url.size() >= 7 && IEquals(url.substr(0, 7), "file://");
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the stored body never exceeds the limit. With maxBytes 100 and
    // 90 bytes stored, a chunk of 10 is accepted and one of 11 stops the transfer.
    if (t->received.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    t->received.append(data, n);
    return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line = Trim(std::string(data, n));
    // rfind with position 0 is a prefix test: it looks for "HTTP/" at the start of the line and
    // nowhere else.
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a redirect or a 100 Continue): forget the previous one's headers.
        t->statusLine = line;
        t->responseHeaders.clear();
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        // Splits at the first colon only, so "Date: 12:30" gives "Date" and "12:30". Repeated
        // names are kept as separate entries in the order received.
        t->responseHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    // Curl takes any other count as a failure and ends the transfer, so lines that are neither
    // status nor header must be reported as consumed too.
    return n;
}

// Uses %g so error texts stay short: 30 gives "30" and 2.5 gives "2.5", where std::to_string would
// print six decimals.
std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

// Classifies a finished transfer.
WebRequest::Delivery Outcome(Transfer& t, CURLcode code) {
    WebRequest::Delivery d;
    const std::string detail =
        t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    switch (code) {
        case CURLE_OK: {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            d.status = status;
            d.body = std::move(t.received);
            d.headers = std::move(t.responseHeaders);
            // Curl itself reports CURLE_OK for a 404, since the exchange worked. The body and
            // headers are still delivered with the error, and the error text is the status line,
            // such as "HTTP/1.1 404 Not Found". The failure cases below deliver no status, body or
            // headers.
            if (status >= 400) {
                d.result = WebRequest::Result::ProtocolError;
                d.error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
            } else {
                d.result = WebRequest::Result::Success;
            }
            return d;
        }
        case CURLE_WRITE_ERROR:
            d.result = WebRequest::Result::DataProcessingError;
            d.error = t.tooLarge ? "Response larger than " + std::to_string(t.maxBytes) + " bytes"
                                 : "Could not store the response: " + detail;
            break;
        case CURLE_BAD_CONTENT_ENCODING:
            d.result = WebRequest::Result::DataProcessingError;
            d.error = "Could not decode the response: " + detail;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Request timeout: no complete response within " + Seconds(t.timeoutSeconds) + " s";
            d.timedOut = true;
            break;
        case CURLE_COULDNT_CONNECT:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Cannot connect to destination host (" + detail + ")";
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Cannot resolve destination host (" + detail + ")";
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Unable to complete SSL connection (" + detail + ")";
            break;
        case CURLE_FILE_COULDNT_READ_FILE:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Cannot read file (" + detail + ")";
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Malformed or unsupported address (" + detail + ")";
            break;
        default:
            d.result = WebRequest::Result::ConnectionError;
            d.error = "Network error (" + detail + ")";
            break;
    }
    return d;
}

// The one worker thread and its multi handle. Requests arrive through `incoming`; aborts through
// `aborted`; completions leave through MainThread::Post tagged with the epoch they were sent in.
class Worker {
public:
    ~Worker() { Stop(); }

    // The thread starts with the first submit, and again with the first one after a Stop. The
    // wakeup ends the worker's poll early, so a new transfer does not wait out the poll interval.
    void Submit(std::unique_ptr<Transfer> t) {
        std::lock_guard lock(mutex);
        if (!thread.joinable()) Start();
        incoming.push_back(std::move(t));
        if (multi) curl_multi_wakeup(multi);
    }

    // A transfer to fill in: one the worker has finished with (its strings keep their memory), or
    // a new one.
    std::unique_ptr<Transfer> Spare() {
        {
            std::lock_guard lock(mutex);
            if (!spare.empty()) {
                std::unique_ptr<Transfer> t = std::move(spare.back());
                spare.pop_back();
                return t;
            }
        }
        return std::make_unique<Transfer>();
    }

    // Only queues the id; the curl handle belongs to the worker thread, which removes it on its
    // next turn. An id the worker does not know, such as one answered by the responder, is ignored
    // there.
    void Abort(std::uint64_t id) {
        std::lock_guard lock(mutex);
        aborted.push_back(id);
        if (multi) curl_multi_wakeup(multi);
    }

    // Ends the loop, waits for the thread and leaves the worker ready to be started again.
    // Transfers not yet picked up are discarded without a completion, so the caller has to settle
    // their requests, as Shutdown does.
    void Stop() {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable()) return;
            stopping = true;
            if (multi) curl_multi_wakeup(multi);
        }
        // Joined without the lock, because Run takes the same mutex on its way out; holding it
        // here would deadlock.
        thread.join();
        std::lock_guard lock(mutex);
        thread = std::thread();
        incoming.clear();
        aborted.clear();
        stopping = false;
    }

private:
    void Start() {  // under the lock
        static std::once_flag global;
        // Global curl setup is done once per process, although Start can run again after each
        // Stop.
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // Set before the thread is created, so Run finds the handle ready without taking the lock.
        multi = curl_multi_init();
        thread = std::thread([this] { Run(); });
    }

    // Creates and fills the easy handle; false means curl could not make one. Curl keeps pointers
    // to the Transfer, its body, its error buffer and its header list, so the object must stay at
    // the same address until the handle is cleaned up. Moving the unique_ptr that owns it does not
    // change that address.
    bool Configure(Transfer& t) {
        t.easy = curl_easy_init();
        if (!t.easy) return false;
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        // Keeps curl from using signals for its timeouts, which does not go together with running
        // on a thread other than the main one.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, ReadHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, IsFileUrl(t.url) ? "file" : "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Skyhop (libcurl)");
        if (t.timeoutSeconds > 0) {
            // Rounds to the nearest millisecond: 1.5 s gives 1500. A tiny timeout such as 0.0001 s
            // rounds to 0, which curl takes as no limit, so it is raised to 1 ms.
            long ms = static_cast<long>(t.timeoutSeconds * 1000.0 + 0.5);
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms < 1 ? 1L : ms);
        }
        if (t.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // Curl does not copy these bytes. The size is passed separately below, so a body may
            // contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        } else if (t.method != "GET") {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        }
        // No "Expect: 100-continue" round trip for small bodies.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        for (auto& [name, value] : t.headers) {
            // A trailing semicolon is curl's way to send a header with no value; "name:" with
            // nothing after it would remove the header instead.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t.headerList = curl_slist_append(t.headerList, line.c_str());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        // Lets Run get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        return true;
    }

    static void Post(const Transfer& t, WebRequest::Delivery d);

    // The worker's loop: take new and aborted ids under the lock, start and cancel transfers, let
    // curl work, post what finished, then sleep until there is activity. The lock is not held
    // while curl runs, so Submit and Abort do not wait for network work.
    void Run() {
        std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> running;
        // Swapped with the shared lists each turn, so both keep their memory.
        std::vector<std::unique_ptr<Transfer>> added;
        std::vector<std::uint64_t> cancelled;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                added.swap(incoming);
                cancelled.swap(aborted);
            }
            for (auto& t : added) {
                // Sent and aborted before the worker looked: it never starts, and nothing is
                // posted because Abort has already completed the request.
                if (std::find(cancelled.begin(), cancelled.end(), t->id) != cancelled.end()) continue;
                if (IsFileUrl(t->url) && t->method != "GET") {
                    WebRequest::Delivery d;
                    d.error = "Malformed or unsupported address (file:// addresses can only be read)";
                    Post(*t, std::move(d));
                    continue;
                }
                if (!Configure(*t)) {
                    WebRequest::Delivery d;
                    d.error = "Network error (could not create a transfer)";
                    Post(*t, std::move(d));
                    continue;
                }
                curl_multi_add_handle(multi, t->easy);
                // Moves ownership into the map and leaves a null entry in `added`, which Recycle
                // skips below.
                running[t->id] = std::move(t);
            }
            for (auto& t : added) Recycle(std::move(t));  // the ones that never started
            added.clear();
            for (auto id : cancelled) {
                // Not found means the transfer has finished already or was never started; both
                // need nothing more.
                auto it = running.find(id);
                if (it == running.end()) continue;
                curl_multi_remove_handle(multi, it->second->easy);
                Recycle(std::move(it->second));
                running.erase(it);  // the main thread has already finished the request
            }
            cancelled.clear();

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                // Read before the handle is removed, because curl_multi_remove_handle invalidates
                // the message.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                if (!t) continue;
                // Must come before Recycle, which clears the Transfer and may hand it to the main
                // thread for another send.
                Post(*t, Outcome(*t, code));
                auto it = running.find(t->id);
                if (it != running.end()) {
                    Recycle(std::move(it->second));
                    running.erase(it);
                }
            }
            // Sleeps up to a second, or until a socket is ready, a curl timer is due or
            // curl_multi_wakeup is called. A wakeup sent while the loop is busy makes the next
            // poll return at once, so a submit or abort made after the swap is not left waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Handles have to leave the multi handle before they are cleaned up, and the multi handle
        // goes last. Nothing is posted for these transfers.
        for (auto& [id, t] : running) curl_multi_remove_handle(multi, t->easy);
        running.clear();
        // Submit, Abort and Stop use `multi` under this lock, so they see either a live handle or
        // null.
        std::lock_guard lock(mutex);
        curl_multi_cleanup(multi);
        multi = nullptr;
    }

    // Gives a finished transfer back for the next send, up to kSpareTransfers of them.
    void Recycle(std::unique_ptr<Transfer> t) {
        if (!t) return;
        // Done before taking the lock, so curl's cleanup does not hold up a main thread that wants
        // to submit.
        t->Clear();
        std::lock_guard lock(mutex);
        if (spare.size() < kSpareTransfers) spare.push_back(std::move(t));
    }

    static constexpr std::size_t kSpareTransfers = 8;
    std::mutex mutex;
    std::thread thread;
    // Written by Start before the thread exists and cleared by Run at its end. Null means there is
    // no loop to wake.
    CURLM* multi = nullptr;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<std::uint64_t> aborted;
    std::vector<std::unique_ptr<Transfer>> spare;
};

// Main-thread bookkeeping: the requests sent and not yet delivered, kept alive until then.
struct Registry {
    // Few requests are in flight at once: a list searched in order makes no node per send.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<WebRequest>>> pending;
    // Not reset by Shutdown or Reuse. Each send gets a fresh number, so a late result of an
    // earlier send cannot match a later one.
    std::uint64_t lastId = 0;
    // Stamped on each send and raised by Shutdown. A transfer sent in epoch 1 that is delivered
    // after one Shutdown finds 2 here and is dropped.
    std::atomic<std::uint64_t> epoch{1};
    bool hookInstalled = false;
    std::function<void(const WebRequest&, const WebRequest::Answer&)> observer;
    std::function<std::optional<WebRequest::Answer>(const WebRequest&)> responder;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

// Takes the request of `id` out of the pending list; null when it is not there.
std::shared_ptr<WebRequest> TakePending(Registry& reg, std::uint64_t id) {
    for (std::size_t i = 0; i < reg.pending.size(); ++i) {
        if (reg.pending[i].first != id) continue;
        std::shared_ptr<WebRequest> req = std::move(reg.pending[i].second);
        reg.pending.erase(reg.pending.begin() + static_cast<std::ptrdiff_t>(i));
        return req;
    }
    return nullptr;
}

Worker& TheWorker() {
    // The main-thread queue must outlive the worker (which posts into it until joined), so it is
    // made first and destroyed last.
    MainThread::Pending();
    static Worker w;
    return w;
}

}  // namespace

struct WebRequestAccess {
    static void Deliver(std::uint64_t id, std::uint64_t epoch, WebRequest::Delivery& d) {
        auto& reg = TheRegistry();
        if (epoch != reg.epoch.load()) return;  // sent before a Shutdown: nobody is called back
        std::shared_ptr<WebRequest> req = TakePending(reg, id);
        if (!req) return;  // already finished (aborted)
        // The observer has to come before the request's own Deliver, which moves the error and
        // body out of `d`. The request is already off the pending list here, and `req` keeps it
        // alive through both calls.
        if (reg.observer) {
            const WebRequest::Answer seen{d.result, d.status, d.error, d.body, d.timedOut};
            reg.observer(*req, seen);
        }
        req->Deliver(d);
    }
};

void Worker::Post(const Transfer& t, WebRequest::Delivery d) {
    const bool timedOut = d.timedOut;
    // The callback holds the delivery through a shared pointer, so copying the callback does not
    // copy the response body.
    auto shared = std::make_shared<WebRequest::Delivery>(std::move(d));
    const std::uint64_t id = t.id, epoch = t.epoch;
    OutsideWork::Finish(
        t.workId, [id, epoch, shared] { WebRequestAccess::Deliver(id, epoch, *shared); }, timedOut);
}

WebRequest::WebRequest(std::string url, std::string method)
    : address(std::move(url)), verb(std::move(method)) {}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(std::move(url), "GET");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto req = std::make_shared<WebRequest>(std::move(url), "POST");
    req->requestBody = std::move(body);
    if (!contentType.empty()) req->headers.emplace_back("Content-Type", std::move(contentType));
    return req;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (sent) {
        Debug::LogError("[WebRequest] SetRequestHeader after SendWebRequest is ignored: " + name);
        return;
    }
    // A line break would end the header line early and turn the rest into further headers; a colon
    // in the name would shift where the name ends.
    if (name.empty() || name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        Debug::LogError("[WebRequest] Invalid request header ignored: " + name);
        return;
    }
    for (auto& h : headers) {
        // Setting a header again replaces its value and keeps the first spelling of the name:
        // "content-type" overwrites the "Content-Type" that Post added.
        if (IEquals(h.first, name)) {
            h.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void WebRequest::SetTimeout(double seconds) {
    if (sent) {
        Debug::LogError("[WebRequest] SetTimeout after SendWebRequest is ignored");
        return;
    }
    // Zero, negative and NaN values all become 0, for which Configure sets no time limit.
    timeoutSeconds = seconds > 0 ? seconds : 0;
}

// Returns the operation to wait on, or null when no shared_ptr owns the request. The pending list
// needs shared ownership to keep the request alive until its result arrives.
std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest(Callback onComplete) {
    auto self = weak_from_this().lock();
    if (!self) {
        Debug::LogError(
            "[WebRequest] A request must be made with WebRequest::Get or WebRequest::Post to be sent");
        return nullptr;
    }
    if (sent) {
        Debug::LogError("[WebRequest] SendWebRequest called twice; the request is already sent");
        auto op = operation.lock();
        // The request holds its operation only weakly, so it may be gone if the caller dropped it.
        // A new one is made and marked done if the request has finished. The callback passed to
        // this second call is not used.
        if (!op) {
            op = std::make_shared<WebRequestAsyncOperation>(self);
            operation = op;
            if (done) op->MarkDone();
        }
        return op;
    }
    sent = true;
    callback = std::move(onComplete);
    auto op = operation.lock();
    if (op)
        op->Restart();  // the last send's, kept by its caller
    else
        op = std::make_shared<WebRequestAsyncOperation>(self);
    operation = op;

    auto& reg = TheRegistry();
    if (!reg.hookInstalled) {
        // A loop reset tears the world down: nothing sent before it may call back into the next one.
        Loop::AddHook(FrameOrder::ResetNetwork, [] { WebRequest::Shutdown(); });
        reg.hookInstalled = true;
    }
    id = ++reg.lastId;
    if (reg.pending.capacity() == 0) reg.pending.reserve(32);
    // Registered before the responder or the worker sees the request, because a delivery whose id
    // is not pending is ignored.
    reg.pending.emplace_back(id, self);

    if (reg.responder) {
        // An empty optional means the responder does not handle this request, and it goes to the
        // network as usual. An Answer has no headers, so a request answered here ends up with no
        // response headers.
        if (std::optional<Answer> answer = reg.responder(*this)) {
            auto d = std::make_shared<Delivery>();
            d->result = answer->result;
            d->status = answer->status;
            d->error = std::move(answer->error);
            d->body = std::move(answer->body);
            d->timedOut = answer->timedOut;
            workId = OutsideWork::Begin(timeoutSeconds);
            const std::uint64_t epoch = reg.epoch.load();
            OutsideWork::Finish(
                workId, [id = id, epoch, d] { WebRequestAccess::Deliver(id, epoch, *d); }, d->timedOut);
            return op;
        }
    }
    std::unique_ptr<Transfer> t = TheWorker().Spare();
    t->id = id;
    t->epoch = reg.epoch.load();
    // Begun before Submit, since the worker passes this id to Finish. The request keeps it as
    // well, so Abort and Shutdown can drop the work.
    workId = OutsideWork::Begin(timeoutSeconds);
    t->workId = workId;
    t->url = address;
    t->method = verb;
    // Copied rather than moved, so the request still has its body and headers for another send
    // after Reuse.
    t->body = requestBody;
    t->headers = headers;
    t->timeoutSeconds = timeoutSeconds;
    t->maxBytes = maxResponseBytes;
    TheWorker().Submit(std::move(t));
    return op;
}

// Clears the result of the last send so the request can be sent again. The address, method, body,
// request headers and timeout stay, and can be changed again because `sent` is false. The callback
// is dropped and has to be passed to the next send.
bool WebRequest::Reuse() {
    if (sent && !done) {
        Debug::LogError("[WebRequest] Reuse of a request still in flight is ignored");
        return false;
    }
    sent = false;
    done = false;
    outcome = Result::InProgress;
    status = 0;
    errorText.clear();
    download.body.clear();
    responseHeaders.clear();
    callback = nullptr;
    workId = 0;
    return true;
}

// Finishes the request at once: its callback runs inside this call with ConnectionError and
// "Request aborted". Does nothing before a send or after completion.
void WebRequest::Abort() {
    if (!sent || done) return;
    auto& reg = TheRegistry();
    // Taken off the list first, so a result the worker has already posted finds no request and is
    // dropped.
    std::shared_ptr<WebRequest> self = TakePending(reg, id);
    if (!self) return;
    TheWorker().Abort(id);
    OutsideWork::Drop(workId);
    Delivery d;
    d.result = Result::ConnectionError;
    d.error = "Request aborted";
    Deliver(d);
}

void WebRequest::Deliver(Delivery& d) {
    if (done) return;
    outcome = d.result;
    status = d.status;
    errorText = std::move(d.error);
    download.body = std::move(d.body);
    responseHeaders = std::move(d.headers);
    // Set before the callback runs, so an Abort from inside it returns at once.
    done = true;
    auto keep = weak_from_this().lock();  // the callback may drop the last outside reference
    if (callback) {
        // Moved out of the member first, so whatever the callback captured is released when `cb`
        // goes out of scope. A callback that captured its own request would otherwise keep it
        // alive.
        Callback cb = std::move(callback);
        callback = nullptr;
        cb(*this);
    }
    if (auto op = operation.lock()) op->MarkDone();
}

// Ends the request without running its callback, unlike Abort; the callback is destroyed along
// with what it captured.
void WebRequest::Cancel() {
    if (done) return;
    outcome = Result::ConnectionError;
    errorText = "Request cancelled (shutdown)";
    done = true;
    callback = nullptr;
}

// Ignores case and returns the first match when a header was sent more than once. An absent header
// and one with an empty value both give an empty string.
std::string WebRequest::GetResponseHeader(const std::string& name) const {
    for (auto& h : responseHeaders)
        if (IEquals(h.first, name)) return h.second;
    return {};
}

void WebRequest::Shutdown() {
    auto& reg = TheRegistry();
    // Raised before the worker stops, so results posted earlier or while it winds down no longer
    // match and are dropped.
    reg.epoch.fetch_add(1);
    TheWorker().Stop();
    // Moved to a local list first, because cancelling destroys callbacks and may release requests,
    // and that must not happen while the shared list is being walked.
    auto pending = std::move(reg.pending);
    reg.pending.clear();
    for (auto& [id, req] : pending) {
        OutsideWork::Drop(req->workId);
        req->Cancel();
    }
}

void WebRequest::SetObserver(std::function<void(const WebRequest&, const Answer&)> observer) {
    TheRegistry().observer = std::move(observer);
}

void WebRequest::SetResponder(std::function<std::optional<Answer>(const WebRequest&)> responder) {
    TheRegistry().responder = std::move(responder);
}

// Counts requests sent and not yet delivered, including those answered by the responder whose
// delivery has not run yet.
std::size_t WebRequest::InFlightCount() {
    return TheRegistry().pending.size();
}

const char* WebRequest::ResultName(Result result) {
    switch (result) {
        case Result::InProgress:
            return "InProgress";
        case Result::Success:
            return "Success";
        case Result::ConnectionError:
            return "ConnectionError";
        case Result::ProtocolError:
            return "ProtocolError";
        case Result::DataProcessingError:
            return "DataProcessingError";
    }
    // Reached only for a value that is none of the enumerators, such as one cast from an integer.
    return "Unknown";
}

}  // namespace engine

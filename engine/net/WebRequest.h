// HTTP(S) and file:// requests that run off the main thread and report back on it.
// One worker thread drives every transfer through a libcurl multi handle; completions are posted
// to MainThread and take effect when the frame loop drains the queue. In a simulated run they
// arrive at a simulated moment instead (engine/core/OutsideWork.h): the frame after sending, or for
// a timeout once the timeout has passed in simulated time.
//
//     auto req = WebRequest::Get("https://example.org/config.json");
//     req->SetTimeout(10);
//     co_await req->SendWebRequest();        // or pass a completion callback
//     if (req->result() == WebRequest::Result::Success) Use(req->downloadHandler().text());
//
// Everything here is main-thread only, except that the transfer itself runs on the worker.
// HTTPS verifies the peer certificate and host name (libcurl's defaults; there is no switch to
// turn that off). Redirects are followed between http and https only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class WebRequest;

// The operation a routine awaits; completes (on the main thread) together with its request.
class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : request(std::move(request)) {}
    const std::shared_ptr<WebRequest>& webRequest() const { return request; }

private:
    friend class WebRequest;
    void MarkDone() { Complete(); }
    std::shared_ptr<WebRequest> request;
};

// The received body. Empty until the request is done.
class DownloadHandler {
public:
    const std::string& text() const { return body; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }

private:
    friend class WebRequest;
    std::string body;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result {
        InProgress,           // not sent yet, or still running
        Success,              // a response with status < 400, or a file read
        ConnectionError,      // no response: refused, unresolved, TLS failure, timeout, aborted, missing file
        ProtocolError,        // the server answered with status >= 400
        DataProcessingError,  // a response arrived but could not be taken (too large, bad encoding)
    };
    using Callback = std::function<void(WebRequest&)>;

    static std::shared_ptr<WebRequest> Get(std::string url);
    // contentType goes out as the Content-Type header unless SetRequestHeader replaces it.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = "application/json");

    // Before SendWebRequest only; later calls are ignored with an error line.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetTimeout(double seconds);  // whole request [s], >= 0; 0 = no limit (the default)
    double timeout() const { return timeoutSeconds; }
    // Bodies beyond this end the request with DataProcessingError.
    void SetMaxResponseBytes(std::size_t bytes) { maxResponseBytes = bytes; }  // default 32 MiB

    // Starts the transfer. `onComplete` runs on the main thread when the request ends, before the
    // operation's `completed` event, unless the request was cancelled by Shutdown. A second call
    // returns the same operation and ignores its callback. Null (with an error line) for a request
    // not made by Get/Post.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest(Callback onComplete = {});
    // Makes a finished request ready to be sent again, to the same address with the same method,
    // headers, body and timeout, keeping the memory of its response: a request sent over and over
    // (a connectivity probe) allocates nothing for it once warm. The operation of the last send is
    // reused by the next one when someone still holds it (its `completed` listeners are dropped).
    // False, with an error line, while the request is in flight; true for one never sent.
    bool Reuse();
    // Ends a running request at once with ConnectionError "Request aborted": its callback and the
    // operation's completion run inside this call. Nothing happens for a request already done.
    void Abort();

    const std::string& url() const { return address; }
    const std::string& method() const { return verb; }
    bool isDone() const { return done; }
    Result result() const { return outcome; }
    // The HTTP status; 0 when no response arrived and for file:// addresses.
    long responseCode() const { return status; }
    // Empty on success; otherwise one line saying what went wrong (no address in it).
    const std::string& error() const { return errorText; }
    const DownloadHandler& downloadHandler() const { return download; }
    // Case-insensitive; empty when absent. Values of the final response after redirects.
    std::string GetResponseHeader(const std::string& name) const;

    // Cancels every request in flight without calling anyone back (they read as done with a
    // ConnectionError) and stops the worker thread. The app calls it at teardown; tests between
    // cases. A later SendWebRequest starts a new worker.
    static void Shutdown();
    // Requests sent and not yet delivered on the main thread.
    static std::size_t InFlightCount();

    static const char* ResultName(Result result);

    // What a request came back with, as a session recording keeps it (no response headers).
    struct Answer {
        Result result = Result::ConnectionError;
        long status = 0;
        std::string error;
        std::string body;
        bool timedOut = false;  // gave up at its timeout
    };
    // Sees every request the network (or the responder) answered, on the main thread just before
    // its callback; aborted and cancelled requests are not shown. Empty to stop.
    static void SetObserver(std::function<void(const WebRequest&, const Answer&)> observer);
    // Answers requests in place of the network (a replay): SendWebRequest asks it first, and an
    // answer it gives is delivered as the network's would be (through OutsideWork: the next frame
    // of a simulated run, a timeout once its timeout has passed); nullopt sends it out. Empty to stop.
    static void SetResponder(std::function<std::optional<Answer>(const WebRequest&)> responder);

    WebRequest(std::string url, std::string method);  // use Get/Post

    struct Delivery;  // what the worker reports for a finished transfer (internal)

private:
    friend struct WebRequestAccess;
    void Deliver(Delivery& d);
    void Cancel();

    std::string address;
    std::string verb;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string requestBody;
    double timeoutSeconds = 0;
    std::size_t maxResponseBytes = 32u << 20;

    bool sent = false;
    bool done = false;
    Result outcome = Result::InProgress;
    long status = 0;
    std::string errorText;
    DownloadHandler download;
    std::vector<std::pair<std::string, std::string>> responseHeaders;
    std::uint64_t id = 0;
    std::uint64_t workId = 0;  // its OutsideWork entry
    Callback callback;
    std::weak_ptr<WebRequestAsyncOperation> operation;  // the operation owns the request, not the reverse
};

}  // namespace engine

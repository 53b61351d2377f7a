// WebRequest against a loopback HTTP server: results of every kind, delivery on the main thread
// only when the queue drains, file:// addresses, awaiting from a routine, and cancellation.
#include "engine/net/WebRequest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"

using engine::MainThread;
using engine::WebRequest;
using Result = engine::WebRequest::Result;

namespace {

// A server on 127.0.0.1 with a few routes; /slow holds its answer until the test releases it.
class LoopbackServer {
public:
    // Routes are registered and the port is bound before the listening thread starts, so Url() has
    // its port by the time the constructor returns. The closing wait for is_running() keeps a test
    // from sending before the server listens.
    LoopbackServer() {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Test", "yes");
            res.set_content("hello", "text/plain");
        });
        server.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Token"), "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // The captured digits become the status, so /status/404 answers 404; the body is the same
        // for every code.
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.Get("/redirect",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The predicate covers a Release() that came before this request, which then doesn't
            // wait at all. Without a release the handler still answers after 10 s.
            released.wait_for(lock, std::chrono::seconds(10), [this] { return release; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so test processes running side by side don't collide.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Release comes first because a handler still waiting in /slow would otherwise hold up the
    // join for as much as its 10 s.
    ~LoopbackServer() {
        Release();
        server.stop();
        thread.join();
    }
    // The flag stays set, so later calls to /slow answer at once. Setting it under the mutex keeps
    // a handler from missing the wake-up between its check and its wait.
    void Release() {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by `mutex`, since the test's thread writes it and a server thread reads it.
    bool release = false;
};

// Drains the main-thread queue until the condition holds (or 5 s pass).
bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        MainThread::Drain();
        // Tested after each drain, so the condition sees what that drain has just delivered.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A condition that never holds makes this a plain pump for the given time. The cancellation
    // tests use it that way to give a stray callback the chance to show up.
    return done();
}

// Waits for a post without draining it, so a test can look at the moment when the answer is queued
// but not yet delivered. Anything in the queue counts, not just a certain request's completion.
bool WaitForPosted(double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (MainThread::Pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return MainThread::Pending() > 0;
}

// A loopback port nobody listens on: bound (so the system picks it), never listened on, closed.
int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays zero from the `addr{}` above, which asks the system to choose one.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname takes the buffer size in `len` and overwrites `addr` with the real address,
    // including the chosen port.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it goes into a URL.
    return ntohs(addr.sin_port);
}

class WebRequestTest : public ::testing::Test {
protected:
    // Makes the test's thread the main thread, then drains, so posts left by an earlier test can't
    // run inside this one or satisfy WaitForPosted().
    void SetUp() override {
        MainThread::MarkCurrent();
        MainThread::Drain();
    }
    // Shutdown goes first so that the drain runs with the requests already cancelled. Both happen
    // before the server member is destroyed.
    void TearDown() override {
        WebRequest::Shutdown();
        MainThread::Drain();
    }
    LoopbackServer server;
};

TEST_F(WebRequestTest, GetCompletesOnTheMainThreadOnlyWhenTheQueueDrains) {
    auto req = WebRequest::Get(server.Url("/hello"));
    int calls = 0;
    bool onMain = false;
    auto op = req->SendWebRequest([&](WebRequest& r) {
        ++calls;
        onMain = MainThread::IsMainThread();
        EXPECT_TRUE(r.isDone());
    });
    int completedEvents = 0;
    // Adding the listener after the send loses nothing: completion is delivered by a drain on this
    // same thread, and none has run yet.
    op->completed += [&](engine::AsyncOperation*) { ++completedEvents; };

    // From here the completion is queued, yet the request must look untouched until Drain() runs.
    ASSERT_TRUE(WaitForPosted());
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->result(), Result::InProgress);
    EXPECT_EQ(calls, 0);

    MainThread::Drain();
    ASSERT_TRUE(req->isDone());
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(completedEvents, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(req->result(), Result::Success);
    EXPECT_EQ(req->responseCode(), 200);
    EXPECT_EQ(req->downloadHandler().text(), "hello");
    EXPECT_EQ(req->downloadHandler().data().size(), 5u);
    // The server sent the header as X-Test; the lower-case lookup shows that names match
    // regardless of case.
    EXPECT_EQ(req->GetResponseHeader("x-test"), "yes");
    EXPECT_TRUE(req->error().empty());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

// Three requests are in flight together, and each must get its own answer.
TEST_F(WebRequestTest, PostSendsBodyContentTypeAndHeaders) {
    auto post = WebRequest::Post(server.Url("/echo"), R"({"a":1})", "application/json");
    post->SendWebRequest();
    auto get = WebRequest::Get(server.Url("/headers"));
    get->SetRequestHeader("X-Token", "abc123");
    get->SendWebRequest();
    auto redirected = WebRequest::Get(server.Url("/redirect"));
    redirected->SendWebRequest();

    ASSERT_TRUE(PumpUntil([&] { return post->isDone() && get->isDone() && redirected->isDone(); }));
    EXPECT_EQ(post->result(), Result::Success);
    // The /echo route joins content type and body with a bar, so one comparison checks both.
    EXPECT_EQ(post->downloadHandler().text(), R"(application/json|{"a":1})");
    EXPECT_EQ(get->downloadHandler().text(), "abc123");
    // The body and the 200 are those of /hello, so the redirect was followed and its own status
    // isn't reported.
    EXPECT_EQ(redirected->downloadHandler().text(), "hello");
    EXPECT_EQ(redirected->responseCode(), 200);
}

TEST_F(WebRequestTest, EachFailureHasItsKindAndAClearMessage) {
    const int refusedPort = UnusedPort();
    struct Case {
        std::string url;
        // In seconds. Only the /slow row sets one above zero; its 0.3 s runs out long before the
        // handler's 10 s.
        double timeout;
        // The /big row allows 1000 bytes against a body of 4096, while 1u << 20 leaves ample room
        // for the others.
        std::size_t maxBytes;
        Result kind;
        long code;
        // Looked for anywhere in the error, so the full message may say more.
        std::string errorPart;
    };
    const std::string missingFile = "file:///nonexistent-skyhop-dir/none.json";
    std::vector<Case> cases = {
        {server.Url("/status/404"), 0, 1u << 20, Result::ProtocolError, 404, "404"},
        {server.Url("/status/500"), 0, 1u << 20, Result::ProtocolError, 500, "500"},
        {"http://127.0.0.1:" + std::to_string(refusedPort) + "/", 0, 1u << 20, Result::ConnectionError, 0,
         "Cannot connect to destination host"},
        {server.Url("/slow"), 0.3, 1u << 20, Result::ConnectionError, 0, "Request timeout"},
        {server.Url("/big"), 0, 1000, Result::DataProcessingError, 200, "larger than 1000 bytes"},
        {missingFile, 0, 1u << 20, Result::ConnectionError, 0, "Cannot read file"},
        {"gopher://127.0.0.1/", 0, 1u << 20, Result::ConnectionError, 0, "unsupported address"},
    };
    // Filled in the order of `cases`, so that reqs[i] belongs to cases[i] in the checks below. It
    // also keeps the requests reachable after the loop that sends them.
    std::vector<std::shared_ptr<WebRequest>> reqs;
    // All are sent before any is awaited, so one PumpUntil() with its 5 s limit covers the whole
    // table.
    for (auto& c : cases) {
        auto r = WebRequest::Get(c.url);
        r->SetTimeout(c.timeout);
        r->SetMaxResponseBytes(c.maxBytes);
        r->SendWebRequest();
        reqs.push_back(r);
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& r : reqs)
            if (!r->isDone()) return false;
        return true;
    })) <<
        [&] {
            // gtest evaluates the streamed message only on failure, so this lists the addresses
            // still pending at that moment.
            std::string pending;
            for (auto& r : reqs)
                if (!r->isDone()) pending += r->url() + " ";
            return pending;
        }();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(WebRequest::ResultName(reqs[i]->result()),
                  std::string(WebRequest::ResultName(cases[i].kind)));
        // For the oversized body just the kind and the message are compared, not the response
        // code.
        if (cases[i].kind != Result::DataProcessingError) {
            EXPECT_EQ(reqs[i]->responseCode(), cases[i].code);
        }
        EXPECT_NE(reqs[i]->error().find(cases[i].errorPart), std::string::npos) << reqs[i]->error();
    }
    // A protocol error still carries the server's body.
    EXPECT_EQ(reqs[0]->downloadHandler().text(), "status body");
}

TEST_F(WebRequestTest, FileAddressesAreReadButNeverWritten) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("skyhop-net-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The space in the name makes the test cover decoding too: the URL spells it %20, and the file
    // is found only if that is turned back into a space.
    auto path = dir / "offline defaults.json";
    { std::ofstream(path) << R"({"k":"v"})"; }
    std::string url = "file://" + dir.string() + "/offline%20defaults.json";
    auto get = WebRequest::Get(url);
    get->SendWebRequest();
    auto post = WebRequest::Post(url, "overwritten");
    post->SendWebRequest();
    ASSERT_TRUE(PumpUntil([&] { return get->isDone() && post->isDone(); }));
    EXPECT_EQ(get->result(), Result::Success);
    EXPECT_EQ(get->downloadHandler().text(), R"({"k":"v"})");
    EXPECT_EQ(post->result(), Result::ConnectionError);
    // Read back from disk, because a failed result alone wouldn't prove that the POST left the
    // file as it was.
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, R"({"k":"v"})");
    std::filesystem::remove_all(dir);
}

// Covers both stages at which a request can be cancelled: `slow` still waits for its server, while
// `fast` has an answer that needs only a drain to be delivered.
TEST_F(WebRequestTest, ShutdownCancelsWithoutCallingBack) {
    int calls = 0;
    auto slow = WebRequest::Get(server.Url("/slow"));
    slow->SendWebRequest([&](WebRequest&) { ++calls; });
    // And one whose completion is already queued but not yet drained.
    auto fast = WebRequest::Get(server.Url("/hello"));
    fast->SendWebRequest([&](WebRequest&) { ++calls; });
    // The /slow handler is still held, so the post seen here has to come from `fast`.
    ASSERT_TRUE(WaitForPosted());

    WebRequest::Shutdown();
    // Released only after the shutdown, so that a late answer really is sent and would raise
    // `calls` during the pump if the request were still live.
    server.Release();
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(slow->isDone());
    EXPECT_EQ(slow->result(), Result::ConnectionError);
    EXPECT_TRUE(fast->isDone());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);

    // The next request starts a fresh worker.
    auto again = WebRequest::Get(server.Url("/hello"));
    again->SendWebRequest([&](WebRequest&) { ++calls; });
    ASSERT_TRUE(PumpUntil([&] { return again->isDone(); }));
    // One call in total: the new request's own, with none from the two cancelled ones.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again->result(), Result::Success);
}

// In contrast to Shutdown(), an abort does run the completion callback, and exactly once. The
// operation is already done when Abort() returns, with no drain needed.
TEST_F(WebRequestTest, AbortEndsARunningRequestOnce) {
    int calls = 0;
    auto slow = WebRequest::Get(server.Url("/slow"));
    auto op = slow->SendWebRequest([&](WebRequest&) { ++calls; });
    slow->Abort();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(slow->result(), Result::ConnectionError);
    EXPECT_EQ(slow->error(), "Request aborted");
    server.Release();
    // Gives the released answer 0.3 s to arrive; a second completion would bring `calls` to 2.
    PumpUntil([] { return false; }, 0.3);
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, AReusedRequestGoesOutAgainWithItsSettingsAndAFreshResult) {
    auto req = WebRequest::Get(server.Url("/status/404"));
    req->SetRequestHeader("X-Token", "kept");
    req->SetTimeout(3);
    EXPECT_TRUE(req->Reuse()) << "a request never sent is ready as it is";
    auto op = req->SendWebRequest();
    int firstRunEvents = 0;
    op->completed += [&](engine::AsyncOperation*) { ++firstRunEvents; };
    // Reuse() refuses while an answer is still due, so its return value has to be checked before
    // sending again.
    EXPECT_FALSE(req->Reuse()) << "still in flight";
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), Result::ProtocolError);
    EXPECT_EQ(req->downloadHandler().text(), "status body");
    EXPECT_EQ(firstRunEvents, 1);

    // The answer of the last send is gone before the next one arrives; the operation is the same
    // object, not done again until the new answer, and the last run's listener is not called.
    ASSERT_TRUE(req->Reuse());
    // From Reuse() to the next answer the request must look as if it had never been sent, with no
    // status, error or body left over.
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->result(), Result::InProgress);
    EXPECT_EQ(req->responseCode(), 0);
    EXPECT_TRUE(req->error().empty());
    EXPECT_TRUE(req->downloadHandler().text().empty());
    int calls = 0;
    auto again = req->SendWebRequest([&](WebRequest&) { ++calls; });
    // The same operation comes back because `op` still holds it, so old pointers follow the new
    // run.
    EXPECT_EQ(again.get(), op.get());
    EXPECT_FALSE(again->isDone());
    EXPECT_EQ(req->timeout(), 3);
    ASSERT_TRUE(PumpUntil([&] { return req->isDone(); }));
    EXPECT_TRUE(again->isDone());
    EXPECT_EQ(calls, 1);
    // Still 1 after two completions: listeners belong to a single run and have to be added again
    // after each send.
    EXPECT_EQ(firstRunEvents, 1);
    EXPECT_EQ(req->result(), Result::ProtocolError);
    EXPECT_EQ(req->responseCode(), 404);
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);

    // With nobody holding the last operation, the next send makes one; headers went out each time.
    op.reset();
    again.reset();
    auto echo = WebRequest::Get(server.Url("/headers"));
    echo->SetRequestHeader("X-Token", "abc");
    for (int round = 0; round < 3; ++round) {
        // The first round reuses a request that was never sent, the later ones a finished one;
        // both must succeed.
        ASSERT_TRUE(echo->Reuse());
        // The returned pointer is dropped at once, so the test holds no operation from one round
        // to the next.
        ASSERT_NE(echo->SendWebRequest(), nullptr);
        ASSERT_TRUE(PumpUntil([&] { return echo->isDone(); }));
        EXPECT_EQ(echo->downloadHandler().text(), "abc") << "round " << round;
    }
}

// A routine awaits the operation and reads the response after it resumes.
struct Fetcher : engine::Behaviour {
    std::string url;
    std::string got;
    bool resumed = false;
    engine::Routine IEFetch() {
        // The local pointer lives in the routine's frame, so it keeps the request alive while the
        // routine is suspended and the response can still be read afterwards.
        auto req = WebRequest::Get(url);
        co_await req->SendWebRequest();
        got = req->downloadHandler().text();
        // Set after `got`, so a test that polls this flag finds the text complete.
        resumed = true;
    }
};

TEST_F(WebRequestTest, ARoutineCanAwaitTheRequest) {
    engine::Loop loop;
    auto* go = engine::GameObject::Create("fetcher");
    auto* f = go->AddComponent<Fetcher>();
    // The address has to be in place before the routine starts, because IEFetch() reads it to
    // build the request.
    f->url = server.Url("/hello");
    f->StartRoutine(f->IEFetch());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!f->resumed && std::chrono::steady_clock::now() < end) {
        // No explicit drain is needed here; stepping the loop delivers the answer and resumes the
        // routine.
        loop.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(f->resumed);
    EXPECT_EQ(f->got, "hello");
}

TEST_F(WebRequestTest, LoopResetCancelsRequestsInFlight) {
    int calls = 0;
    {
        engine::Loop loop;
        auto slow = WebRequest::Get(server.Url("/slow"));
        slow->SendWebRequest([&](WebRequest&) { ++calls; });
        // One frame is stepped first, so the request is cancelled in the middle of a run, not
        // before the loop has ever stepped.
        loop.Step(1.0f / 60.0f);
    }  // the loop's teardown resets
    // The held answer is let go only once the loop is gone, so the pump below would expose a
    // callback that outlived it.
    server.Release();
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
}

}  // namespace

// The scripted loopback server over cpp-httplib (see LoopbackServer.h).
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace testsupport {

// Neither "Content-Type" nor "content-type" is less than the other here, so the Headers multimap
// treats them as one key. The casts are needed because tolower is undefined for negative char
// values.
bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

struct ScriptedServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::deque<Answer> script;
    Answer fallback{200, "{}", 0};
    std::vector<Received> received;
    std::atomic<bool> stopping{false};
};

ScriptedServer::ScriptedServer() : state(std::make_unique<State>()) {
    State* s = state.get();
    // The handler runs on the server's own threads, so it shares script, fallback and received
    // with the test's calls under the mutex. The raw pointer stays valid because the State sits on
    // the heap until the destructor has joined the thread.
    auto handler = [s](const httplib::Request& req, httplib::Response& res) {
        Answer a;
        {
            std::lock_guard lock(s->mutex);
            Headers headers(req.headers.begin(), req.headers.end());
            s->received.push_back({req.method, req.path, req.body, std::move(headers)});
            if (!s->script.empty()) {
                // Each scripted answer is used once, in the order of the Push calls.
                a = s->script.front();
                s->script.pop_front();
            } else {
                a = s->fallback;
            }
        }
        // The wait comes after the lock is released, so other requests and the test's own calls
        // aren't held up. It sleeps in 5 ms steps to notice stopping early.
        if (a.delaySeconds > 0) {
            auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
            while (std::chrono::steady_clock::now() < end && !s->stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        res.status = a.status;
        res.set_content(a.body, "application/json");
    };
    s->server.Get(".*", handler);
    s->server.Post(".*", handler);
    // The system picks a free port, which must be known before Url can build an address.
    s->port = s->server.bind_to_any_port("127.0.0.1");
    s->thread = std::thread([s] { s->server.listen_after_bind(); });
    // cpp-httplib 0.11 has no wait_until_ready.
    while (!s->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    // Setting the flag first cuts short a delayed answer, so stop and join needn't wait it out.
    // The join must come before State is destroyed, since the thread still uses it.
    state->stopping = true;
    state->server.stop();
    state->thread.join();
}

void ScriptedServer::Push(Answer a) {
    std::lock_guard lock(state->mutex);
    state->script.push_back(std::move(a));
}

void ScriptedServer::SetFallback(Answer a) {
    std::lock_guard lock(state->mutex);
    state->fallback = std::move(a);
}

std::vector<Received> ScriptedServer::Requests() {
    // The caller gets a copy made under the lock, so later requests don't change it.
    std::lock_guard lock(state->mutex);
    return state->received;
}

std::vector<std::string> ScriptedServer::RequestBodies() {
    std::lock_guard lock(state->mutex);
    std::vector<std::string> bodies;
    for (const auto& r : state->received) bodies.push_back(r.body);
    return bodies;
}

std::size_t ScriptedServer::RequestCount() {
    std::lock_guard lock(state->mutex);
    return state->received.size();
}

std::string ScriptedServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(state->port) + path;
}

}  // namespace testsupport

// Shared by the publishing-service tests: a loopback HTTP server whose answers a test scripts,
// a temporary save folder, and frame stepping that gives the network wall-clock time to answer.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Loop.h"

namespace api_test {

struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // wall-clock wait before answering
};

// Answers every request on 127.0.0.1 with the next scripted answer, else with the fallback.
class ScriptedServer {
public:
    ScriptedServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard lock(mutex);
                bodies.push_back(req.body);
                if (!script.empty()) {
                    a = script.front();
                    script.pop_front();
                } else {
                    a = fallback;
                }
            }
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
            while (std::chrono::steady_clock::now() < end && !stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.status = a.status;
            res.set_content(a.body, "application/json");
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // cpp-httplib 0.11 has no wait_until_ready.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        stopping = true;
        server.stop();
        thread.join();
    }
    void Push(Answer a) {
        std::lock_guard lock(mutex);
        script.push_back(std::move(a));
    }
    void SetFallback(Answer a) {
        std::lock_guard lock(mutex);
        fallback = std::move(a);
    }
    std::size_t RequestCount() {
        std::lock_guard lock(mutex);
        return bodies.size();
    }
    std::vector<std::string> RequestBodies() {
        std::lock_guard lock(mutex);
        return bodies;
    }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::deque<Answer> script;
    Answer fallback{200, "{}", 0};
    std::vector<std::string> bodies;
    std::atomic<bool> stopping{false};
};

// Steps 1/60 s frames until `done` holds, giving the network up to `wallSeconds` of real time.
inline bool StepUntil(engine::Loop& loop, const std::function<bool()>& done, double wallSeconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        loop.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("skyhop-api-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
                   .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

}  // namespace api_test

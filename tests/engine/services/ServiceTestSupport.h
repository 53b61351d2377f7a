// Shared by the service tests: a loopback HTTP server whose answers a test scripts, a temporary
// save folder, and a pump that drains the main-thread queue while the network works.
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

#include "engine/core/MainThread.h"

namespace skyhop_test {

struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;
};

struct Received {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
};

// Answers every request on 127.0.0.1 with the next scripted answer, else with `fallback`.
class ScriptedServer {
public:
    ScriptedServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard lock(mutex);
                received.push_back({req.method, req.path, req.body, req.headers});
                if (!script.empty()) {
                    a = script.front();
                    script.pop_front();
                } else {
                    a = fallback;
                }
            }
            if (a.delaySeconds > 0) {
                auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
                while (std::chrono::steady_clock::now() < end && !stopping)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            res.status = a.status;
            res.set_content(a.body, "application/json");
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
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
    std::vector<Received> Requests() {
        std::lock_guard lock(mutex);
        return received;
    }
    std::size_t RequestCount() {
        std::lock_guard lock(mutex);
        return received.size();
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
    std::vector<Received> received;
    std::atomic<bool> stopping{false};
};

inline bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThread::Drain();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::MainThread::Drain();
    return done();
}

class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                ("skyhop-services-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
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

}  // namespace skyhop_test

// Test support shared by the suites that talk to a network peer: a loopback HTTP server whose
// answers a test scripts, and a temporary folder removed with its contents.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // wall-clock wait before answering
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
    std::vector<Received> Requests() {
        std::lock_guard lock(mutex);
        return received;
    }
    std::vector<std::string> RequestBodies() {
        std::lock_guard lock(mutex);
        std::vector<std::string> bodies;
        for (const auto& r : received) bodies.push_back(r.body);
        return bodies;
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

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "skyhop-test") {
        static int counter = 0;
        path = (std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter)))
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

}  // namespace testsupport

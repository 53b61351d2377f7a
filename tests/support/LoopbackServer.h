// Test support shared by the suites that talk to a network peer: a loopback HTTP server whose
// answers a test scripts, and a temporary folder removed with its contents. The server lives in
// LoopbackServer.cpp, so cpp-httplib (and OpenSSL behind it) is compiled once, not in every suite.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // wall-clock wait before answering
};

// Header names compare without case, as HTTP has them.
struct HeaderNameLess {
    bool operator()(std::string_view a, std::string_view b) const;
};
using Headers = std::multimap<std::string, std::string, HeaderNameLess>;

struct Received {
    std::string method;
    std::string path;
    std::string body;
    Headers headers;
};

// Answers every request on 127.0.0.1 with the next scripted answer, else with `fallback`.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    void Push(Answer a);
    void SetFallback(Answer a);
    std::vector<Received> Requests();
    std::vector<std::string> RequestBodies();
    std::size_t RequestCount();
    std::string Url(const std::string& path = "/") const;

private:
    struct State;
    std::unique_ptr<State> state;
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

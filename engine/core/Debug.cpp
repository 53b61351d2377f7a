/*
 * Sends each log line to one process-wide sink, or to stdout and stderr when none is set.
 * LogCapture installs itself as that sink, records lines, and puts the former sink back when
 * destroyed, so captures nest like a stack and must end in reverse order of creation.
 */
#include "engine/core/Debug.h"

#include <cstdio>

namespace engine {
namespace {

// A function-local static is built on first use, so static initialisers in other files can already
// log.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}

}  // namespace

void Debug::WriteToConsole(LogType type, std::string_view message) {
    FILE* out = type == LogType::Error ? stderr : stdout;
    std::fwrite(message.data(), 1, message.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void Debug::Write(LogType type, std::string_view message) {
    Sink sink;
    {
        // Copies the sink and releases the lock before calling it; a sink that logs or calls
        // SetSink would otherwise lock a mutex its own thread holds.
        std::lock_guard lock(SinkMutex());
        sink = CurrentSink();
    }
    if (sink)
        sink(type, message);
    else
        WriteToConsole(type, message);
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

LogCapture::LogCapture(bool passThrough) : passThrough(passThrough) {
    previous = Debug::SetSink([this](LogType type, std::string_view text) {
        {
            // Guards only the recording; forwarding runs unlocked, so the earlier sink may query
            // this capture.
            std::lock_guard lock(mutex);
            lines.push_back({type, std::string(text)});
        }
        if (this->passThrough) {
            if (previous)
                previous(type, text);
            else
                Debug::WriteToConsole(type, text);
        }
    });
}

LogCapture::~LogCapture() {
    Debug::SetSink(std::move(previous));
}

std::vector<LogLine> LogCapture::Lines() const {
    // Returns a copy, so the caller's list is unaffected by lines logged later.
    std::lock_guard lock(mutex);
    return lines;
}

std::vector<std::string> LogCapture::Texts(LogType type) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.type == type) out.push_back(l.text);
    return out;
}

int LogCapture::Count(std::string_view text, LogType type) const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& l : lines)
        if (l.type == type && l.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& l : lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

}  // namespace engine

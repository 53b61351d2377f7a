// The debug log: informational, warning and error lines, one line each, exactly as written.
// Tests capture lines with LogCapture and read them back.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ConsoleMarkup.h"

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogLine {
    LogType type;
    std::string text;
};

class Debug {
public:
    using Sink = std::function<void(LogType, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Where lines go; the default writes Log and Warning to stdout and Error to stderr.
    // Returns the previous sink. An empty sink restores the default.
    static Sink SetSink(Sink sink);
    static void WriteToConsole(LogType type, std::string_view message);
    // How the console shows the colour markup of messages (default ColorMode::Auto, decided for
    // each line by where its stream goes); sinks always receive the message as written.
    static void SetColorMode(ColorMode mode);
};

// Records every log line written while it lives (innermost capture wins). With passThrough the
// lines also reach the sink that was in place before.
class LogCapture {
public:
    explicit LogCapture(bool passThrough = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogType type) const;
    // Number of lines of the given type containing the text.
    int Count(std::string_view text, LogType type) const;
    int Count(std::string_view text) const;  // any type
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
    Debug::Sink previous;
    bool passThrough;
};

}  // namespace engine

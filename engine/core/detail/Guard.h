// Internal to the engine: the one guard around game code (hooks, messages, queued callbacks, wait
// conditions), so that an exception it throws is reported where it came from and never crosses
// the frame loop.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace engine::detail {

// Runs `f`. When it throws, the exception stops here: `failed` gets its message (nullptr for one
// that is not a std::exception) and the result is false.
template <class F, class Failed>
bool Guard(F&& f, Failed&& failed) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        failed(e.what());
    } catch (...) {
        failed(static_cast<const char*>(nullptr));
    }
    return false;
}

// "<tag> <hook> of '<name>' failed: <what>" (without the object part for code of no object).
inline void LogHookFailure(const char* tag, const char* hook, const Object* who, const char* what) {
    std::string line = std::string(tag) + " " + hook;
    if (who) line += " of '" + who->name() + "'";
    line += " failed: ";
    line += what ? what : "unknown exception";
    Debug::LogError(line);
}

// A hook or message of `who`, guarded and logged under `tag`.
template <class F>
void Guarded(const char* hook, const Object* who, F&& f, const char* tag = "[Engine]") {
    Guard(std::forward<F>(f), [&](const char* what) { LogHookFailure(tag, hook, who, what); });
}

}  // namespace engine::detail

// Internal to engine/core: runs game code so that an exception it throws is logged with the hook
// and object it came from, and never crosses the frame loop.
#pragma once

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"

namespace engine::detail {

inline void LogHookFailure(const char* hook, const Object* who, const char* what) {
    std::string line = std::string("[Engine] ") + hook;
    if (who) line += " of '" + who->name() + "'";
    line += " failed: ";
    line += what;
    Debug::LogError(line);
}

template <class F>
void Guarded(const char* hook, const Object* who, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogHookFailure(hook, who, e.what());
    } catch (...) {
        LogHookFailure(hook, who, "unknown exception");
    }
}

}  // namespace engine::detail

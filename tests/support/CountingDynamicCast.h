// Counts the dynamic_casts a test executable makes while `countingCasts` is on, for the tests that
// check a warm frame tells types without RTTI. It interposes the C++ runtime's __dynamic_cast (every
// downcast and cross-cast the compiler cannot resolve statically calls it) and forwards to the real
// one, so include it in exactly one source file of a test executable.
#pragma once

#include <cxxabi.h>
#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace testsupport {
inline std::atomic<bool> countingCasts{false};
inline std::atomic<long> dynamicCasts{0};
// With `oneThreadCasts` on, only the casts of the thread that set `countedCastThread` count.
inline std::atomic<bool> oneThreadCasts{false};
inline thread_local bool countedCastThread = false;
// Called on each counted cast (with counting off while it runs) with the source and target class.
inline void (*onDynamicCast)(const std::type_info& from, const std::type_info& to) = nullptr;
}  // namespace testsupport

extern "C" void* __dynamic_cast(const void* object, const abi::__class_type_info* from,
                                const abi::__class_type_info* to, std::ptrdiff_t hint) {
    using Cast =
        void* (*)(const void*, const abi::__class_type_info*, const abi::__class_type_info*, std::ptrdiff_t);
    // Resolved once; the runtime's own symbol is the next definition after this executable's.
    static const Cast real = [] {
        auto* f = reinterpret_cast<Cast>(::dlsym(RTLD_NEXT, "__dynamic_cast"));
        if (!f) {
            std::fprintf(stderr, "CountingDynamicCast: no __dynamic_cast after this one\n");
            std::abort();
        }
        return f;
    }();
    if (testsupport::countingCasts.load(std::memory_order_relaxed) &&
        (!testsupport::oneThreadCasts.load(std::memory_order_relaxed) || testsupport::countedCastThread)) {
        testsupport::dynamicCasts.fetch_add(1, std::memory_order_relaxed);
        if (testsupport::onDynamicCast) {
            testsupport::countingCasts = false;
            testsupport::onDynamicCast(*from, *to);
            testsupport::countingCasts = true;
        }
    }
    return real(object, from, to, hint);
}

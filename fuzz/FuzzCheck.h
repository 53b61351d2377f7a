// What the fuzz entry functions share: a check that stops the run with a message (a finding for
// libFuzzer, a failed replay for the suite), and the table of entry functions by target name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// An entry function takes any bytes; it returns 0 and must not crash, leak or trip a sanitizer.
using EntryFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;
    EntryFunction entry;
};

// Every target, for the replay test and the fuzz command.
const Target* Targets(std::size_t& count);
EntryFunction FindTarget(std::string_view name);

[[noreturn]] inline void CheckFailed(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::CheckFailed(__FILE__, __LINE__, #condition))

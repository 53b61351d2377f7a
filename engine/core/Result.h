// The one shape of a failure that can happen at run time (loading, parsing, I/O): a value or an
// error message, plus warnings that did not stop the work. Programmer errors assert instead.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// An error as its callers show it: one line, naming the source, the place and the reason.
struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : val(std::move(value)) {}              // NOLINT: a value converts to success
    Result(Error error) : err(std::move(error.message)) {}  // NOLINT: an error converts to failure

    static Result Fail(std::string message) { return Result(Error{std::move(message)}); }

    bool ok() const { return val.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; only on success (asserts in debug, a default value in release).
    T& value() {
        assert(ok());
        if (!ok()) val.emplace();
        return *val;
    }
    const T& value() const {
        assert(ok());
        static const T fallback{};
        return ok() ? *val : fallback;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T value_or(T fallback) const { return ok() ? *val : std::move(fallback); }
    // Moves the value out (success only).
    T take() { return std::move(value()); }

    // Empty on success.
    const std::string& error() const { return err; }

    const std::vector<std::string>& warnings() const { return warns; }
    Result& Warn(std::string warning) {
        warns.push_back(std::move(warning));
        return *this;
    }
    Result& AddWarnings(const std::vector<std::string>& more) {
        warns.insert(warns.end(), more.begin(), more.end());
        return *this;
    }

private:
    std::optional<T> val;
    std::string err;
    std::vector<std::string> warns;
};

// Work that yields nothing but success or a reason.
struct Done {};
using Status = Result<Done>;
inline Status Ok() {
    return Status(Done{});
}

}  // namespace engine

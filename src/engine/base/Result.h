#pragma once
// A value, or the reason there is none: what the engine's functions return
// when they can fail (the transcoder alone throws, inside its own walls).
// The reason names the file concerned and what went wrong, ready to be
// shown.
//
//   Result<InputContextPtr> input = openMediaInput(path);
//   if (!input)
//       return Failure{input.error()};
//   use(**input);

#include "engine/TaskFailure.h"

#include <optional>
#include <string>
#include <utility>

namespace engine {

// The failing side of any Result: `return Failure{"Cannot open ..."};`,
// with the errno value behind it where a system call failed, and the
// failure's kind and facts where the window is to word it.
struct Failure {
    std::string reason;
    int systemError = 0;
    TaskFailure facts = {};
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    // Empty when ok().
    const std::string& error() const { return failure_.reason; }
    // The errno value behind the failure; 0 when none or ok().
    int systemError() const { return failure_.systemError; }
    // The failure, to be passed on by a caller that fails with it.
    const Failure& failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_;
};

// For what returns nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return failure_.reason; }
    int systemError() const { return failure_.systemError; }
    const Failure& failure() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};

}  // namespace engine

#pragma once
// The error that ends a task. Its text names the file concerned and the
// reason, FFmpeg's own where FFmpeg gave one; its facts say the same as a
// kind (Other when thrown with the text alone).

#include "engine/TaskFailure.h"
#include "engine/base/QuotedPath.h"
#include "engine/base/Result.h"

#include <stdexcept>
#include <string>

namespace engine::transcoding {

class TranscodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    TranscodeError(const std::string& message, TaskFailure facts) : std::runtime_error(message), facts_(std::move(facts)) {}
    explicit TranscodeError(const Failure& failure) : std::runtime_error(failure.reason), facts_(failure.facts) {}

    const TaskFailure& facts() const { return facts_; }

private:
    TaskFailure facts_;
};

}  // namespace engine::transcoding

#pragma once
// The engine's English sentence for a failure (LastErrMsg(), ExceptionMsg,
// the texts of its exceptions), built from the failure's facts with one
// table, as the window builds its own language's text from the same facts.
// A site that fails fills in the facts once and takes its sentence from
// here.

#include "engine/TaskFailure.h"
#include "engine/base/Result.h"

#include <string>

namespace engine {

std::string failureSentence(const TaskFailure& facts);

// A failure told by its facts alone.
inline Failure failureOf(TaskFailure facts)
{
    const int systemError = facts.systemError;
    std::string sentence = failureSentence(facts);
    return Failure{std::move(sentence), systemError, std::move(facts)};
}

}  // namespace engine

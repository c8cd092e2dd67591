#pragma once
// The window's words for the engine's failures. The engine says what went
// wrong in English (for the command line and the logs) and as a kind with
// its facts (engine/TaskFailure.h); the window shows each kind in Chinese,
// from one table of texts in FailureTexts.cpp, with the file, the times and
// the system's error filled in.

#include "engine/TaskFailure.h"

#include <QString>

#include <exception>

namespace run {

// The failure in Chinese, naming its file where it has one.
QString failureText(const engine::TaskFailure& failure);

// A task whose source ends short (`facts`: its file, the time reached and
// the length stated), converted as far as it goes into `output`.
QString incompleteText(const engine::TaskFailure& facts, const QString& output);

// The words for an error escaping one of the window's handlers: the
// engine's refusals (engine::FailureError) in Chinese; empty for the rest,
// which show their own message.
QString refusalText(const std::exception& error);

// The system's error (an errno value) in Chinese; "系统错误 N" for the
// values a converter seldom meets.
QString systemErrorText(int code);

}  // namespace run

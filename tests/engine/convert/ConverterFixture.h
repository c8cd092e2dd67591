#pragma once
// A converter owned by the test's thread, with every notification recorded
// in the order the owner received it.
//
// Every wait has a deadline, so a converter whose batch never ends fails
// its test with what was awaited instead of hanging the run. The deadlines
// are generous guards, not speed limits.

#include "engine/QueueDispatcher.h"
#include "engine/Converter.h"
#include "engine/Logger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace convertertest {

// The clips the real-worker tests convert, MPEG-4 video and MP3 audio in
// AVI, made once per build folder: eight seconds at 640x480, and twenty
// seconds at 1280x720 for a task that must still run while a test acts.
std::string eightSecondClip();
std::string twentySecondClip();
// The options that convert them into AVI with MPEG-4 and MP3 again.
engine::TOutputOptions mpeg4Mp3Avi();

struct Event {
    enum Kind { Progress, TaskEnd, BatchEnd } kind;
    int task = -1;
    engine::TProgressInfo progress;
    engine::TTerminateInfo end;
};

class ConverterTest : public ::testing::Test {
protected:
    // How long one wait may take before the test fails.
    static constexpr std::chrono::seconds waitDeadline{120};
    // How long a batch left running by a failed test may take to end once
    // stopped: the stop's grace period and ample room to spare.
    static constexpr std::chrono::seconds stopDeadline{60};

    ConverterTest();
    // Ends a batch still running, with a bounded wait: a converter that
    // cannot end it would otherwise hang in its own destructor.
    ~ConverterTest() override;

    // Adds a task for `source` writing `outputName` into the test's folder;
    // its index. Fails the test when the converter refuses.
    int addJob(const std::string& source, const std::string& outputName, engine::TOutputOptions options = {});

    // Pumps the owner's queue until the batch-end notification arrived.
    // `whileWaiting` runs after each pump (to act in the middle of a batch).
    // Past the deadline the test ends with an exception naming the wait.
    void pumpUntilBatchEnd(const std::function<void()>& whileWaiting = {},
                           std::source_location where = std::source_location::current());
    // Pumps until `done()` holds; `what` names the awaited state in the
    // failure message.
    void pumpUntil(const std::function<bool()>& done, std::string_view what = "the condition",
                   std::source_location where = std::source_location::current());

    std::vector<Event> ends() const;  // task ends and the batch end, in order
    int progressCount(int task) const;
    const engine::TTerminateInfo* endOf(int task) const;

    testsupport::TempDir dir;
    // Declared before the converter, so they outlive it: a converter ended
    // in its destructor may still deliver notifications into them.
    std::vector<Event> events;
    std::vector<std::string> logLines;
    engine::QueueDispatcher dispatcher;
    engine::Logger logger{dispatcher};
    engine::Converter converter{dispatcher};
};

}  // namespace convertertest

#pragma once
// How many threads a task may use, decided by the converter as the task
// starts, from how busy its lanes are.
//
// A batch fills the cores with its tasks side by side: with as many tasks
// running as there are cores, a task's own stage threads only add hand-overs
// (every frame moved between threads, every thread woken), so it runs lean:
// every stage on one thread, as the ffmpeg command line does, and its
// decoder and scaler on one thread each. A task that runs alone, or one of
// the last of a batch, after which lanes fall idle, takes the pipeline and
// whatever cores there are. The decision holds for the whole task.

#include "engine/convert/TranscodeRecords.h"

namespace engine {

struct LaneLoad {
    int cores = 1;          // of the machine
    int lanes = 1;          // of the batch: tasks converted at once
    int othersRunning = 0;  // tasks of the batch running beside this one
    int waitingBehind = 0;  // tasks that wait for a lane after this one
};

ThreadBudget threadBudget(const LaneLoad& load);

}  // namespace engine

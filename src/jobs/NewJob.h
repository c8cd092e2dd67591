#pragma once
// A job as adding a source makes it: its row texts and its option records.

#include "engine/TaskRecords.h"
#include "jobs/JobColumns.h"
#include "jobs/JobList.h"
#include "profiles/ProfileFields.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jobs {

// The window's choices for the source being added: the current profile
// fields after Load profile and Take preset choices, the row profile
// number of the two selectors and the preset string of the six lists.
struct JobChoices {
    profiles::ProfileFields fields;  // Video_OutPutFileName is the job's output path
    int rowProfileNumber = 0;
    std::string presetString;
};

// What the source's probe told.
struct SourceFacts {
    int64_t durationUs = 0;  // not positive: unknown
    int64_t fileSize = 0;
};

struct NewJob {
    std::string sourcePath;
    std::array<std::string, kSubItemCount> subItems;
    JobFacts facts;  // the probed duration, the task
    engine::TInputOptions input;
    engine::TOutputOptions output;
};

// The job of converter task `task`: sub-item 0 the duration ("N/A" when
// unknown), 1 the size, 2 the output file name, 3 to 7 empty (the list
// shows the task in 7), 8 and 9 the choices, 10 to 23 the encoding texts
// of the fields; its facts the duration and the task. The input record names the source, the output record is
// built from the fields and names the output path. Sizes use
// `decimalSeparator`.
NewJob newJob(const std::string& sourcePath, const SourceFacts& facts, TaskLink task, const JobChoices& choices,
              std::string_view decimalSeparator);

}  // namespace jobs

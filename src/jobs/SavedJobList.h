#pragma once
// The job list as it is kept on disk, so that a window closed, killed or
// crashed mid-batch can offer its jobs back: per job its source, its 24
// sub-item texts (output name, profile, presets, encoding settings...), its
// output record (the option slot's, with what no column carries) and where
// it stands.
//
// The text is UTF-8, one field a line, a name and its values separated by
// tabs; a tab, a newline, a carriage return or a backslash in a value is
// written \t, \n, \r or \\:
//
//   QuorvinXvid job list	1
//   job	waiting
//   source	/in/a.mkv
//   sub	2	a.avi
//   option	VideoCodec	mpeg4
//   job	finished
//   source	/in/b.mkv
//   output	/out/b_1.avi
//   ...
//   end	2
//
// The last line counts the jobs: a file cut short anywhere is told from a
// whole one.

#include "engine/TaskRecords.h"
#include "jobs/JobList.h"

#include <optional>
#include <string>
#include <vector>

namespace jobs {

inline constexpr int kSavedListVersion = 1;

// A job that was converting when its list was saved is read back as
// Interrupted: it has to start over.
enum class SavedState { Waiting, Finished, Failed, Interrupted };

struct SavedJob {
    std::string source;
    SubItemTexts subItems;
    engine::TOutputOptions output;
    SavedState state = SavedState::Waiting;
    std::string finishedOutput;  // the file a finished job wrote
    bool operator==(const SavedJob&) const = default;
};

std::string savedListText(const std::vector<SavedJob>& jobs);

// The jobs of a saved list's text; nothing, and `reason` says why, when
// the text is not a whole list of this version.
std::optional<std::vector<SavedJob>> savedListOf(const std::string& text, std::string& reason);

}  // namespace jobs

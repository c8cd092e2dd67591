#pragma once
// The output path of a job being added: the source's file name with the
// profile's extension, in the output folder, made unique by "_1", "_2", ...
// before the extension when the name is not free.
//
// A name is free when
//   - it is the source of no job, the one being added included (compared
//     as files on disk, so a symbolic link or another spelling of the same
//     folder is caught): a source is never an output, overwrite chosen or
//     not, since converting onto a file being read destroys it;
//   - no other job of the list holds it as its output name, overwrite
//     chosen or not: overwriting is about files that were on disk before,
//     and two jobs writing one file lose one output;
//   - and no file exists there, unless overwrite is chosen (which only
//     applies to the plain name, not to the numbered ones).
//
// A name longer than folders take (255 bytes) has its stem shortened to
// fit, between two characters, before the extension or the number.
//
// A new name typed for a job's output follows the same rules where they
// apply, and must stay inside the output folder (see refusalOfNewName).

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jobs {

struct OutputNameRequest {
    std::string sourcePath;                  // the source being added (UTF-8)
    std::string extension;                   // the profile's output extension, with its dot
    std::string outputFolder;                // the output folder text
    bool overwrite = false;                  // "直接覆盖输出文件"
    std::set<std::string> namesTaken;        // output file names (no folder) of the other jobs
    std::vector<std::string> sourcesInList;  // the sources of the jobs already listed
};

// The source's file name with the part after its last dot replaced by the
// extension, or the extension appended when the name has no dot:
// "my.video.mp4" + ".mkv" -> "my.video.mkv", "clip" + ".mp3" -> "clip.mp3".
std::string outputFileNameOf(const std::string& sourcePath, const std::string& extension);

// The file-name part of a path: "/out/clip.avi" -> "clip.avi".
std::string fileNameOf(const std::string& path);

// The output folder text, the native separator and the output file name,
// made unique as described above. The numbered search has no upper bound
// and makes one existence check per try.
std::string uniqueOutputPath(const OutputNameRequest& request);

// The output file name a batch gives the source when its folder holds no
// earlier output: the plain name, or the first numbered one that is not in
// `namesTaken` (the names the batch's earlier sources were given, and
// those of its sources that are in the folder). A batch run again finds
// each finished output under this name.
std::string plannedOutputName(const std::string& sourcePath, const std::string& extension,
                              const std::set<std::string>& namesTaken);

// Why a new output file name typed for a job is refused.
enum class NameRefusal {
    LeavesTheFolder,    // holds "/", "\" or a NUL, or is "." or ".."
    AnotherJobsOutput,  // another job of the list writes that file
    ASource,            // the file is the source of a job of the list
};

struct NewNameRequest {
    std::string name;       // the name typed, without the extension
    std::string extension;  // appended to it
    std::string outputFolder;
    std::vector<std::string> otherJobsOutputs;  // output file names of the other jobs
    std::vector<std::string> sourcesInList;     // every job's source, the renamed one's included
};

// Nothing when the name (typed name + extension) may be taken.
std::optional<NameRefusal> refusalOfNewName(const NewNameRequest& request);

// The message that tells the user why, UTF-8.
std::string messageOf(NameRefusal refusal);

}  // namespace jobs

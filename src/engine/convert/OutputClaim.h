#pragma once
// The name a task's output will have, claimed before anything is written,
// and the move of the finished output onto it.
//
// Several tasks, of this program or of another one started at the same
// time, may want one output name. A task claims its name first: it creates
// an empty placeholder there, exclusively (a name where anything exists is
// taken), and keeps it locked while it runs. With overwrite allowed, an
// older regular file at the wanted name may be claimed instead: it is
// locked, and replaced only when the output is finished. Never a file of
// `keep` (the sources of the batch) and never one that another running task
// has locked. A name that is taken moves the claim on to the first free
// numbered name: "clip.avi", "clip_1.avi", "clip_2.avi", ...
//
// The output is written into a temporary file of the task's own, with a
// short hidden name in the same folder (".qvx-XXXXXXXX.part"), so every
// name the folder takes can be an output name. commit() moves it onto the
// claimed name in one step. When the name no longer holds what was claimed
// (someone removed the placeholder, moved a file onto it or wrote into it),
// the output goes to the first free numbered name instead, never replacing
// anything. release() removes the temporary file and the placeholder, each
// only while it is still the very file this claim created.
//
// A claim made in one process can be carried on in another (the converter
// claims, its worker writes and commits): the two paths and the kind of
// claim travel as an OutputTarget. Each process holds the files open, so
// neither mistakes a newer file of the same name for its own.
//
// Each holds the output folder open too, and works in it by name: when the
// folder is renamed or moved while the task runs, the output is finished
// into the folder where it now is (commit() returns that path), and a
// release removes the claim's files there.
//
// POSIX only; a Windows port replaces OutputClaim.cpp.

#include "engine/base/Result.h"
#include "engine/convert/TranscodeRecords.h"

#include <string>
#include <vector>

namespace engine {

class OutputClaim {
public:
    // Claims `wanted` (or the first free numbered name after it) and
    // creates the temporary file. A failure names the file, with the errno
    // value behind it.
    static Result<OutputClaim> make(const std::string& wanted, bool overwrite, const std::vector<std::string>& keep);
    // Carries on a claim made by another process; fails when its temporary
    // file is gone.
    static Result<OutputClaim> adopt(const OutputTarget& target);

    OutputClaim(OutputClaim&& other) noexcept;
    OutputClaim& operator=(OutputClaim&& other) noexcept;
    OutputClaim(const OutputClaim&) = delete;
    OutputClaim& operator=(const OutputClaim&) = delete;
    // Releases the claim unless it was committed.
    ~OutputClaim();

    const OutputTarget& target() const { return target_; }

    // Moves the finished temporary file into place and returns the path it
    // got: the claimed name, or the first free numbered one when the claimed
    // name was taken from the task.
    Result<std::string> commit();
    // Removes what the claim created and still owns. No effect after commit().
    void release();

private:
    OutputClaim() = default;
    void close();

    OutputTarget target_;
    int claimed_ = -1;    // what is at target_.path: the placeholder or the older file
    int temporary_ = -1;  // the temporary file
    int folder_ = -1;     // the folder of both, opened to follow it
    bool done_ = true;
};

// `wanted` with "_n" before its extension: ("/out/clip.avi", 2) -> "/out/clip_2.avi";
// a name that would pass 255 bytes loses the end of its stem.
std::string numberedName(const std::string& wanted, unsigned long n);

}  // namespace engine

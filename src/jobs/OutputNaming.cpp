/*
 * Applies the naming rules of OutputNaming.h with std::filesystem. A candidate is the source's
 * stem with the extension, or with "_n" before it, fitted by engine::fittedFileName. It is checked
 * against the names other jobs hold, against the sources compared as files on disk, and against
 * what exists in the folder. uniqueOutputPath and plannedOutputName count n upward until a name
 * passes. refusalOfNewName checks a typed name in a fixed order.
 */
#include "jobs/OutputNaming.h"
#include "jobs/Utf8Path.h"

#include "engine/FileNameFit.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace jobs {

namespace fs = std::filesystem;

namespace {

// Any directory entry, a dangling link included, occupies the name.
bool somethingExistsAt(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link still counts. A status that cannot
    // be read is not an existing one, so that name counts as free.
    return fs::exists(fs::symlink_status(pathOf(path), ec));
}

bool isSameFile(const std::string& candidate, const std::string& source)
{
    std::error_code ec;
    // When equivalent reports an error through ec, the pair counts as not the same file.
    return fs::equivalent(pathOf(candidate), pathOf(source), ec) && !ec;
}

// Only an existing file can be a source that a conversion would destroy.
bool isOneOf(const std::string& path, const std::vector<std::string>& sources)
{
    return somethingExistsAt(path) &&
           std::any_of(sources.begin(), sources.end(), [&](const std::string& s) { return isSameFile(path, s); });
}

// The plain name (n = 0) or the n-th numbered one, fitted to the folder.
std::string candidateName(const std::string& stem, const std::string& extension, std::uint64_t n)
{
    // For example, stem "clip", ".mp4" and n = 2 give the suffix "_2.mp4", so the name is
    // "clip_2.mp4" unless fitting shortens the stem.
    return engine::fittedFileName(stem, n == 0 ? extension : "_" + std::to_string(n) + extension);
}

std::string stemOf(const std::string& sourcePath, const std::string& extension)
{
    const std::string full = outputFileNameOf(sourcePath, extension);
    // Cuts the extension off again, leaving the stem that candidateName fits and numbers:
    // "my.video.mp4" with ".mkv" gives "my.video".
    return full.substr(0, full.size() - extension.size());
}

std::string folderPrefix(const std::string& folder)
{
    return folder + static_cast<char>(fs::path::preferred_separator);
}

}  // namespace

std::string outputFileNameOf(const std::string& sourcePath, const std::string& extension)
{
    const std::string name = fileNameOf(sourcePath);
    const std::size_t dot = name.rfind('.');
    // A name whose only dot leads, as in ".hidden", loses everything before it too: ".hidden" with
    // ".mkv" gives ".mkv".
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

std::string fileNameOf(const std::string& path)
{
    return utf8Of(pathOf(path).filename());
}

std::string uniqueOutputPath(const OutputNameRequest& request)
{
    const std::string stem = stemOf(request.sourcePath, request.extension);
    const std::string name = candidateName(stem, request.extension, 0);
    const std::string folder = folderPrefix(request.outputFolder);
    std::vector<std::string> sources = request.sourcesInList;
    // The source being added joins the list's sources, so a plain name that is that very file is
    // never chosen.
    sources.push_back(request.sourcePath);

    const std::string candidate = folder + name;
    // The plain name passes only if no job holds it, it is no source, and either overwrite is on
    // or nothing exists there.
    if (!request.namesTaken.contains(name) && !isOneOf(candidate, sources) &&
        (request.overwrite || !somethingExistsAt(candidate)))
        return candidate;

    // A numbered name is taken only where nothing exists, so it is no source.
    for (std::uint64_t n = 1;; ++n) {
        const std::string numbered = candidateName(stem, request.extension, n);
        const std::string path = folder + numbered;
        // For example, with clip.mp4 and clip_1.mp4 both present in the folder, the loop returns
        // the folder plus clip_2.mp4.
        if (!request.namesTaken.contains(numbered) && !somethingExistsAt(path))
            return path;
    }
}

std::string plannedOutputName(const std::string& sourcePath, const std::string& extension,
                              const std::set<std::string>& namesTaken)
{
    const std::string stem = stemOf(sourcePath, extension);
    // Only namesTaken decides here and the disk is never consulted, so the same batch names give
    // the same result on every run.
    for (std::uint64_t n = 0;; ++n)
        if (const std::string name = candidateName(stem, extension, n); !namesTaken.contains(name))
            return name;
}

std::optional<NameRefusal> refusalOfNewName(const NewNameRequest& request)
{
    const std::string& typed = request.name;
    // The length 3 puts the NUL into the search set along with both slashes; a plain C string
    // literal would end before the NUL.
    if (typed == "." || typed == ".." || typed.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return NameRefusal::LeavesTheFolder;
    const std::string name = typed + request.extension;
    const auto& others = request.otherJobsOutputs;
    // The checks run in the order of NameRefusal, so a name that breaks several rules gets the
    // first refusal.
    if (std::find(others.begin(), others.end(), name) != others.end())
        return NameRefusal::AnotherJobsOutput;
    if (isOneOf(folderPrefix(request.outputFolder) + name, request.sourcesInList))
        return NameRefusal::ASource;
    return std::nullopt;
}

std::string messageOf(NameRefusal refusal)
{
    switch (refusal) {
    case NameRefusal::LeavesTheFolder: return "文件名不能包含“/”或“\\”，也不能是“.”或“..”，请重新输入！";
    case NameRefusal::AnotherJobsOutput: return "列表中的其他项目已经使用了这个输出文件名，请重新输入！";
    case NameRefusal::ASource: return "这个输出文件名是列表中的源文件，转换会覆盖源文件，请重新输入！";
    }
    // Reached only for a value outside the enum's named ones, which gets an empty message.
    return {};
}

}  // namespace jobs

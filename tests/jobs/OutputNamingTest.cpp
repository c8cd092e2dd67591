// Output names: the extension rule, the numbered search, and the names
// that are never free (the source itself, names of other jobs).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "jobs/OutputNaming.h"
#include "support/TempDir.h"

using jobs::OutputNameRequest;
using jobs::outputFileNameOf;
using jobs::uniqueOutputPath;

namespace {

class OutputNaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(out());
        std::filesystem::create_directories(src());
    }
    std::string out() const { return dir.file("输出"); }
    std::string src() const { return dir.file("sources"); }
    // Writing one byte is enough to make the name exist on disk.
    static void touch(const std::string& path) { std::ofstream(path) << "x"; }

    // Every request targets the out() folder; overwrite is off unless asked for.
    OutputNameRequest request(const std::string& source, const std::string& ext, bool overwrite = false) const
    {
        OutputNameRequest r;
        r.sourcePath = source;
        r.extension = ext;
        r.outputFolder = out();
        r.overwrite = overwrite;
        return r;
    }

    testsupport::TempDir dir;
};

}  // namespace

TEST(OutputFileName, ReplacesOnlyTheLastExtension)
{
    const struct {
        const char *source, *ext, *name;
    } cases[] = {
        {"/v/clip.rmvb", ".avi", "clip.avi"}, {"/v/my.video.mp4", ".mkv", "my.video.mkv"}, {"/v/clip", ".mp3", "clip.mp3"},
        {"/v.d/clip", ".mp3", "clip.mp3"},    {"/v/视频 一.wmv", ".mp4", "视频 一.mp4"},
    };
    // Only what follows the last dot of the file name is replaced; a name without a dot just gets
    // the extension, and a dot in a folder name, as in /v.d/clip, is not taken for one.
    for (const auto& c : cases)
        EXPECT_EQ(outputFileNameOf(c.source, c.ext), c.name) << c.source;
}

TEST_F(OutputNaming, FreeNameIsTakenAsItIs)
{
    EXPECT_EQ(uniqueOutputPath(request(src() + "/clip.rmvb", ".avi")), out() + "/clip.avi");
}

TEST_F(OutputNaming, ExistingFilesAreNumberedUnlessOverwriting)
{
    touch(out() + "/clip.avi");
    touch(out() + "/clip_1.avi");
    // clip.avi and clip_1.avi exist, so the search goes on to clip_2; with overwrite the plain
    // name is used even though it exists.
    EXPECT_EQ(uniqueOutputPath(request(src() + "/clip.rmvb", ".avi")), out() + "/clip_2.avi");
    EXPECT_EQ(uniqueOutputPath(request(src() + "/clip.rmvb", ".avi", true)), out() + "/clip.avi");
    // A folder in the way occupies the name too.
    std::filesystem::create_directory(out() + "/a.mp3");
    // A directory named a.mp3 blocks the name just as a file would, giving a_1.mp3.
    EXPECT_EQ(uniqueOutputPath(request(src() + "/a.wav", ".mp3")), out() + "/a_1.mp3");
}

// A name longer than a folder takes (255 bytes) gives way in its stem,
// between two characters, before the extension or the number.
TEST_F(OutputNaming, LongNamesAreShortenedBetweenCharactersToFit)
{
    std::string chinese;  // 84 characters of 3 bytes: 252 bytes
    for (int i = 0; i < 84; ++i)
        chinese += "视";
    const struct {
        const char* name;
        std::string sourceStem;
        const char* extension;
        bool plainNameTaken;
        std::string expected;
    } cases[] = {
        {"LongerExtension", std::string(252, 'a'), ".avi", false, std::string(251, 'a') + ".avi"},
        {"CutBetweenCharacters", chinese, ".avi", false, chinese.substr(0, 83 * 3) + ".avi"},
        {"NumberedWhenTaken", std::string(251, 'b'), ".avi", true, std::string(249, 'b') + "_1.avi"},
    };
    // Each case is worked out in bytes: 252 + 4 for ".avi" is 256, one too many, so one 'a' goes.
    // The Chinese stem loses one whole 3-byte character, down to 249 + 4 = 253, since cutting a
    // single byte would split a character. For the third case 251 + 4 fits, but that name is
    // taken, and "_1.avi" needs 6 bytes, so the stem drops to 249.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plainNameTaken)
            touch(out() + "/" + c.sourceStem + c.extension);
        const std::string path = uniqueOutputPath(request(src() + "/" + c.sourceStem + ".ts", c.extension));
        EXPECT_EQ(path, out() + "/" + c.expected);
        // Creating the file proves the folder accepts a name of that length.
        std::ofstream made(path);
        EXPECT_TRUE(made.is_open()) << "the folder does not take the name";
    }
}

TEST_F(OutputNaming, TheSourceItselfIsNeverTheOutput)
{
    const std::string source = out() + "/clip.avi";
    touch(source);
    touch(out() + "/clip_1.avi");
    // The source's own name is refused even with overwrite, and the numbered clip_1.avi, which
    // exists, is skipped in both cases, so the answer is clip_2.
    for (bool overwrite : {false, true}) {
        EXPECT_EQ(uniqueOutputPath(request(source, ".avi", overwrite)), out() + "/clip_2.avi") << overwrite;
    }
    // The same file reached through a link to its folder.
    std::filesystem::create_directory_symlink(out(), dir.file("link"));
    EXPECT_EQ(uniqueOutputPath(request(dir.file("link") + "/clip.avi", ".avi", true)), out() + "/clip_2.avi");
    // Another file of that name elsewhere may be overwritten.
    touch(src() + "/clip.avi");
    // Here the source lies in src() and the output in out(), so the existing name is a different
    // file and overwrite may reuse it.
    EXPECT_EQ(uniqueOutputPath(request(src() + "/clip.avi", ".avi", true)), out() + "/clip.avi");
}

TEST_F(OutputNaming, NamesOfOtherJobsAreTakenEvenWhenOverwriting)
{
    // Without them, two jobs from one source get one name.
    EXPECT_EQ(uniqueOutputPath(request(src() + "/clip.mp4", ".avi")),
              uniqueOutputPath(request(src() + "/clip.mp4", ".avi")));

    OutputNameRequest second = request(src() + "/clip.mp4", ".avi", true);
    // namesTaken holds bare file names in the output folder and blocks them even with overwrite.
    second.namesTaken = {"clip.avi"};
    EXPECT_EQ(uniqueOutputPath(second), out() + "/clip_1.avi");

    OutputNameRequest third = request(src() + "/clip.mp4", ".avi");
    third.namesTaken = {"clip.avi", "clip_1.avi", "other.avi"};
    touch(out() + "/clip_2.avi");
    // clip.avi and clip_1.avi are taken by jobs and clip_2.avi by a file, giving clip_3; other.avi
    // matches no candidate.
    EXPECT_EQ(uniqueOutputPath(third), out() + "/clip_3.avi");
}

TEST_F(OutputNaming, TheSourcesOfTheListedJobsAreNeverTheOutput)
{
    // A listed job converts out/clip.avi; a new job from another clip.mkv
    // would be named clip.avi, which overwriting would destroy.
    const std::string listed = out() + "/clip.avi";
    touch(listed);
    for (bool overwrite : {false, true}) {
        OutputNameRequest r = request(src() + "/clip.mkv", ".avi", overwrite);
        r.sourcesInList = {src() + "/other.wmv", listed};
        // The listed source out/clip.avi exists, so the plain name is refused with or without
        // overwrite.
        EXPECT_EQ(uniqueOutputPath(r), out() + "/clip_1.avi") << overwrite;
    }
    // A listed source that is gone holds nothing a conversion could destroy.
    OutputNameRequest gone = request(src() + "/clip.mkv", ".avi", true);
    gone.sourcesInList = {out() + "/gone.avi"};
    // out/gone.avi does not exist, so it does not stop overwrite from using clip.avi.
    EXPECT_EQ(uniqueOutputPath(gone), out() + "/clip.avi");
}

TEST_F(OutputNaming, ANewNameMustStayInTheFolderAndLoseNoFile)
{
    touch(out() + "/source.avi");
    const std::vector<std::string> sources = {src() + "/a.mkv", out() + "/source.avi"};
    const struct {
        const char* typed;
        std::optional<jobs::NameRefusal> refusal;
    } cases[] = {
        {"clip", std::nullopt},
        {"clip.avi", std::nullopt},  // becomes clip.avi.avi
        {"...", std::nullopt},
        {"视频 一", std::nullopt},
        {"a/b", jobs::NameRefusal::LeavesTheFolder},
        {"../up", jobs::NameRefusal::LeavesTheFolder},
        {"a\\b", jobs::NameRefusal::LeavesTheFolder},
        {".", jobs::NameRefusal::LeavesTheFolder},
        {"..", jobs::NameRefusal::LeavesTheFolder},
        {"taken", jobs::NameRefusal::AnotherJobsOutput},
        {"source", jobs::NameRefusal::ASource},
    };
    for (const auto& c : cases) {
        // The extension is added to the typed name and the result is compared with the other jobs'
        // output names and the sources, so "taken" clashes with taken.avi and "source" with
        // out/source.avi.
        jobs::NewNameRequest r{c.typed, ".avi", out(), {"taken.avi", "other.mp4"}, sources};
        EXPECT_EQ(jobs::refusalOfNewName(r), c.refusal) << c.typed;
    }
    // The length 3 keeps the NUL inside the string; a name holding one is refused like a name with
    // a path separator.
    jobs::NewNameRequest withNul{std::string("a\0b", 3), ".avi", out(), {}, {}};
    EXPECT_EQ(jobs::refusalOfNewName(withNul), jobs::NameRefusal::LeavesTheFolder);
}

// Claiming output names in one folder, with the files already there and the
// claims of other running tasks.

#include "engine/convert/OutputClaim.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using engine::OutputClaim;
using testsupport::readAll;

// Each case prepares the folder, a running task's claim and the batch sources, then claims
// clip.avi and checks the chosen name, whether it replaces an existing file and that its temporary
// file lies in the same folder, before committing and reading the result back.
TEST(OutputClaim, TakesTheWantedNameOnlyWhenItMay)
{
    struct Case {
        const char* name;
        bool older;  // a file is at clip.avi
        bool overwrite;
        bool olderIsSource;   // that file is a source of the batch
        bool otherTaskHasIt;  // another running task claimed clip.avi
        // The name expected in the end; when clip.avi may not be used, the first numbered name
        // clip_1.avi is expected.
        const char* claimed;
    } cases[] = {
        {"Free", false, false, false, false, "clip.avi"},
        {"TakenWithoutOverwrite", true, false, false, false, "clip_1.avi"},
        {"OlderFileWithOverwrite", true, true, false, false, "clip.avi"},
        {"SourceWithOverwrite", true, true, true, false, "clip_1.avi"},
        {"ClaimedByARunningTask", false, false, false, true, "clip_1.avi"},
        {"ClaimedByARunningTaskWithOverwrite", false, true, false, true, "clip_1.avi"},
        {"OlderFileLockedByARunningTaskWithOverwrite", true, true, false, true, "clip_1.avi"},
    };
    // The table's rule: an existing file is replaced only with overwrite and only when it is no
    // batch source, and a name a running task holds is never reused, overwrite or not.
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const std::string wanted = dir.file("clip.avi");
        if (c.older)
            std::ofstream(wanted) << "older";
        std::optional<OutputClaim> other;
        // The second claim stays alive for the whole case as a running task's; giving it c.older
        // as its overwrite lets it take clip.avi even when a file is already there.
        if (c.otherTaskHasIt)
            other = std::move(*OutputClaim::make(wanted, c.older, {}));
        std::vector<std::string> keep;
        if (c.olderIsSource)
            keep.push_back(wanted);

        engine::Result<OutputClaim> made = OutputClaim::make(wanted, c.overwrite, keep);
        ASSERT_TRUE(made.ok()) << c.name << ": " << made.error();
        OutputClaim& claim = *made;
        EXPECT_EQ(claim.target().path, dir.file(c.claimed)) << c.name;
        // replaces is true only when the commit lands on a file that was already at that name,
        // which here happens only in OlderFileWithOverwrite.
        EXPECT_EQ(claim.target().replaces, c.older && std::string(c.claimed) == "clip.avi") << c.name;
        EXPECT_EQ(fs::path(claim.target().temporary).parent_path(), dir.path()) << c.name;

        std::ofstream(claim.target().temporary) << "converted";
        engine::Result<std::string> committed = claim.commit();
        ASSERT_TRUE(committed.ok()) << c.name << ": " << committed.error();
        EXPECT_EQ(*committed, dir.file(c.claimed)) << c.name;
        EXPECT_EQ(readAll(dir.file(c.claimed)), "converted") << c.name;
        // When the claim moved to clip_1.avi, the older file at clip.avi must keep its content.
        if (c.older && std::string(c.claimed) != "clip.avi") {
            EXPECT_EQ(readAll(wanted), "older") << c.name;
        }
    }
}

// Releasing the adopted side removes the placeholder at the wanted path and the temporary file;
// the converter's later release must then leave alone a file it no longer owns.
TEST(OutputClaim, ReleaseRemovesOnlyWhatIsStillItsOwn)
{
    testsupport::TempDir dir;
    const std::string wanted = dir.file("clip.avi");
    engine::Result<OutputClaim> made = OutputClaim::make(wanted, false, {});
    ASSERT_TRUE(made.ok()) << made.error();
    OutputClaim& claim = *made;
    // The worker's side of the same claim, in another process as a rule.
    engine::Result<OutputClaim> adopted = OutputClaim::adopt(claim.target());
    ASSERT_TRUE(adopted.ok()) << adopted.error();
    OutputClaim& worker = *adopted;
    worker.release();
    EXPECT_FALSE(fs::exists(wanted));
    EXPECT_FALSE(fs::exists(claim.target().temporary));

    // Another program takes the freed name; the converter's late release
    // leaves its file alone.
    std::ofstream(wanted) << "another program's";
    claim.release();
    EXPECT_EQ(readAll(wanted), "another program's");
    // A single entry shows the late release neither removed the other program's file nor left
    // anything of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// The output folder renamed while the task runs: the claim works in the
// folder where it now is, whether the task finishes or not.
TEST(OutputClaim, FollowsItsFolderWhenItIsRenamed)
{
    // The worker's commit writes into moved/clip.avi and reports that path, while a stop removes
    // its files; in both cases the converter's release afterwards must not touch a committed file,
    // so moved ends with one entry or none.
    for (bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "finished" : "stopped");
        testsupport::TempDir dir;
        fs::create_directory(dir.file("out"));
        engine::Result<OutputClaim> made = OutputClaim::make(dir.file("out/clip.avi"), false, {});
        ASSERT_TRUE(made.ok()) << made.error();
        engine::Result<OutputClaim> adopted = OutputClaim::adopt(made->target());
        ASSERT_TRUE(adopted.ok()) << adopted.error();
        std::ofstream(adopted->target().temporary) << "converted";

        fs::rename(dir.file("out"), dir.file("moved"));
        if (finished) {
            engine::Result<std::string> committed = adopted->commit();
            ASSERT_TRUE(committed.ok()) << committed.error();
            EXPECT_EQ(*committed, dir.file("moved/clip.avi"));
            EXPECT_EQ(readAll(dir.file("moved/clip.avi")), "converted");
        } else {
            adopted->release();
        }
        made->release();
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("moved")), {}), finished ? 1 : 0);
    }
}

// Deleting the temporary file before the commit makes commit fail with a message that names both
// the temporary file and the target.
TEST(OutputClaim, ACommitWithoutItsTemporaryFileSaysItWasRemoved)
{
    testsupport::TempDir dir;
    engine::Result<OutputClaim> made = OutputClaim::make(dir.file("clip.avi"), false, {});
    ASSERT_TRUE(made.ok()) << made.error();
    fs::remove(made->target().temporary);
    engine::Result<std::string> committed = made->commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_NE(committed.error().find("The temporary file '" + made->target().temporary + "' of '" + dir.file("clip.avi") +
                                     "' was removed"),
              std::string::npos)
        << committed.error();
}

// A taken name of the longest length a folder takes still gets a number:
// its stem gives way, between two characters.
TEST(OutputClaim, ALongTakenNameGetsANumberThatFits)
{
    // Worked numbers: 83 characters of 3 bytes give 249 bytes, and "a" plus ".avi" make 254 bytes;
    // adding "_1" would reach 256, one past the 255-byte limit of a name, so one whole character
    // goes, 1 + 246 + 2 + 4 = 253, and no character is cut in half.
    testsupport::TempDir dir;
    std::string stem;  // 83 characters of 3 bytes: 249 bytes
    for (int i = 0; i < 83; ++i)
        stem += "视";
    const std::string wanted = dir.file("a" + stem + ".avi");  // 254 bytes
    std::ofstream(wanted) << "older";

    engine::Result<OutputClaim> made = OutputClaim::make(wanted, false, {});
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_EQ(made->target().path, dir.file("a" + stem.substr(0, 82 * 3) + "_1.avi"));
}

TEST(OutputClaim, RefusalsNameTheFileAndTheReason)
{
    testsupport::TempDir dir;
    // A claim in a missing folder is refused with the wanted path in the message and ENOENT as its
    // systemError.
    engine::Result<OutputClaim> made = OutputClaim::make(dir.file("missing/clip.avi"), false, {});
    ASSERT_FALSE(made.ok()) << "claimed in a missing folder";
    EXPECT_NE(made.error().find(dir.file("missing/clip.avi")), std::string::npos) << made.error();
    EXPECT_EQ(made.systemError(), ENOENT);
}

}  // namespace

// The job list kept on disk: every field of every job comes back; a list
// that is cut short, empty, of another version or no list at all is set
// aside with a log line and never offered; a list is offered only once its
// window has ended, and never again once adopted or given up.

#include "jobs/JobListStore.h"
#include "jobs/ListSaver.h"
#include "jobs/SavedJobList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using jobs::SavedJob;
using jobs::SavedState;

// Jobs in every state, with every sub-item and every field of the output
// record away from its default, and texts that a line format could trip on.
std::vector<SavedJob> everyField()
{
    std::vector<SavedJob> list;
    const SavedState states[] = {SavedState::Waiting, SavedState::Finished, SavedState::Failed, SavedState::Interrupted};
    for (int j = 0; j < 4; ++j) {
        SavedJob job;
        job.state = states[j];
        job.source = "/视频/in " + std::to_string(j) + "\tand\nline\\back\r.mkv";
        for (int s = 0; s < jobs::kSubItemCount; ++s)
            job.subItems[s] = "sub " + std::to_string(s) + (s == 2 ? "\t\\n" : "") + " 输出" + std::to_string(j);
        job.finishedOutput = job.state == SavedState::Finished ? "/out/a_1.avi" : "";
        engine::TOutputOptions& o = job.output;
        o.FileName = "/out/a.avi";
        o.FileExt = ".avi";
        o.FileFormat = "avi";
        o.VideoCodec = "libx264";
        o.VideoPreset = "libx264-default";
        o.VideoTag = "XVID";
        o.VideoFilters = "hflip";
        o.FrameSize = "720*576";
        o.FrameRate = "29.97";
        o.FrameAspectRatio = "16:9";
        o.VideoBitrate = 1'500'000 + j;
        o.DisableVideo = true;
        o.AudioCodec = "libmp3lame";
        o.AudioChannels = 6;
        o.AudioSampleRate = 48000;
        o.AudioBitrate = -1000;
        o.AudioVolume = 512;
        o.AudioLanguage = "Full";
        o.TargetType = engine::TOptionTargetType::ttSVCD;
        o.NormType = engine::TOptionNormType::ntNTSC;
        o.NormDefault = engine::TOptionNormType::ntAuto;
        o.TimeStart = 1'000'000;
        o.TimeLength = -7'000'000'000;
        list.push_back(job);
    }
    return list;
}

struct StoreFolder {
    fs::path path = fs::path(::testing::TempDir()) / ("qvx-state-" + std::to_string(::getpid()));
    std::vector<std::string> log;
    StoreFolder() { fs::remove_all(path); }
    ~StoreFolder() { fs::remove_all(path); }
    std::unique_ptr<jobs::JobListStore> store()
    {
        return std::make_unique<jobs::JobListStore>(path.string(), [this](const std::string& line) { log.push_back(line); });
    }
    void write(const std::string& name, const std::string& text) const
    {
        fs::create_directories(path);
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

TEST(SavedJobList, EveryFieldOfEveryJobComesBack)
{
    const std::vector<SavedJob> jobs = everyField();
    std::string reason;
    const auto read = jobs::savedListOf(jobs::savedListText(jobs), reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(*read, jobs);

    // And through the folder: a window's list, offered to the next one.
    StoreFolder folder;
    {
        auto window = folder.store();
        ASSERT_TRUE(window->save(jobs));
        EXPECT_EQ(fs::status(folder.path).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    auto next = folder.store();
    const auto left = next->leftLists();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].jobs, jobs);
    EXPECT_TRUE(folder.log.empty());
}

// Every way a file can fail to be a whole list of ours; a whole list
// beside them is still offered and nothing blocks or crashes.
TEST(SavedJobList, ABrokenListIsSetAsideWithALogLineAndNeverOffered)
{
    const std::string whole = jobs::savedListText(everyField());
    std::string reason;
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        ASSERT_FALSE(jobs::savedListOf(whole.substr(0, cut), reason)) << "cut after " << cut << " bytes";

    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"torn", whole.substr(0, whole.find('\n', whole.size() / 2) + 1), "cut short"},
        {"empty", "", "the file is empty"},
        {"newer", "QuorvinXvid job list\t2\njob\twaiting\nend\t1\n", "a list of version 2, not 1"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0garbage",
                     17),
         "not a saved job list"},
        {"miscounted", "QuorvinXvid job list\t1\njob\twaiting\nsource\t/a.mkv\nend\t2\n", "counts 2 jobs"},
        {"unknown line", "QuorvinXvid job list\t1\njob\twaiting\ncolour\tred\nend\t1\n", "line 3"},
        {"unknown state", "QuorvinXvid job list\t1\njob\tdone\nend\t1\n", "unknown state"},
        {"sub-item out of range", "QuorvinXvid job list\t1\njob\twaiting\nsub\t24\tx\nend\t1\n", "line 3"},
        {"bad number", "QuorvinXvid job list\t1\njob\twaiting\noption\tAudioVolume\tloud\nend\t1\n", "line 3"},
        {"bad escape", "QuorvinXvid job list\t1\njob\twaiting\nsource\t/a\\q\nend\t1\n", "a broken escape"},
        {"after the end", "QuorvinXvid job list\t1\nend\t0\njob\twaiting\n", "after the end line"},
    };
    StoreFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(jobs::savedListOf(c.text, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        folder.write(std::string(c.name) + ".jobs", c.text);
    }
    fs::create_directories(folder.path / "a folder.jobs");
    ASSERT_EQ(::mkfifo((folder.path / "a pipe.jobs").c_str(), 0600), 0);
    {
        auto window = folder.store();
        ASSERT_TRUE(window->save(everyField()));
    }

    auto next = folder.store();
    const auto left = next->leftLists();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].jobs, everyField());
    std::size_t setAside = std::size(cases) + 2;
    EXPECT_EQ(folder.log.size(), setAside);
    for (const auto& c : cases) {
        const std::string file = (folder.path / (std::string(c.name) + ".jobs")).string();
        EXPECT_TRUE(std::any_of(folder.log.begin(), folder.log.end(), [&](const std::string& line) {
            return line.starts_with("job list " + file + " is not offered");
        })) << c.name;
        EXPECT_TRUE(fs::exists(folder.path / (std::string(c.name) + ".unreadable"))) << c.name;
    }
    // Set aside once: the next window is not told again.
    folder.log.clear();
    EXPECT_EQ(folder.store()->leftLists().size(), 0u);  // `next` holds the good one
    EXPECT_TRUE(folder.log.empty());
}

TEST(SavedJobList, AListIsOfferedOnlyOnceItsWindowHasEnded)
{
    StoreFolder folder;
    auto running = folder.store();
    ASSERT_TRUE(running->save(everyField()));
    auto other = folder.store();
    EXPECT_TRUE(other->leftLists().empty());
    running.reset();

    // Both windows that start now: one gets it, the other not meanwhile.
    const auto left = other->leftLists();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(folder.store()->leftLists().empty());
    other.reset();
    EXPECT_EQ(folder.store()->leftLists().size(), 1u);
}

TEST(SavedJobList, AListAdoptedOrGivenUpIsNeverOfferedAgain)
{
    for (const bool adopt : {true, false}) {
        SCOPED_TRACE(adopt ? "adopted" : "given up");
        StoreFolder folder;
        {
            ASSERT_TRUE(folder.store()->save(everyField()));
        }
        {
            auto next = folder.store();
            const auto left = next->leftLists();
            ASSERT_EQ(left.size(), 1u);
            if (adopt)
                next->adopted(left[0]);
            else
                next->givenUp(left[0]);
        }
        EXPECT_TRUE(folder.store()->leftLists().empty());
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder.path))
            files.push_back(entry.path().extension().string());
        EXPECT_EQ(files, adopt ? std::vector<std::string>{} : std::vector<std::string>{".discarded"});
    }
}

// A list with nothing left to convert, or emptied, offers nothing; a saved
// list replaces the one before whole, through the saving thread too.
TEST(SavedJobList, OnlyJobsLeftToConvertAreOffered)
{
    StoreFolder folder;
    std::vector<SavedJob> jobs = everyField();
    for (SavedJob& job : jobs)
        job.state = SavedState::Finished;
    {
        auto window = folder.store();
        jobs::ListSaver saver(*window);
        saver.post(everyField());
        saver.post(jobs);
        saver.flush();
        EXPECT_GE(saver.saves(), 1);
    }
    EXPECT_TRUE(folder.store()->leftLists().empty());
    {
        auto window = folder.store();
        ASSERT_TRUE(window->save(everyField()));
        ASSERT_TRUE(window->save({}));
        EXPECT_FALSE(fs::exists(window->ownFile()));
    }
    EXPECT_TRUE(fs::is_empty(folder.path));
}

}  // namespace

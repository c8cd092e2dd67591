// The lines of --progress=lines, which scripts parse: the exact fields of
// every event, and values that cannot break a line.

#include "cli/ProgressLines.h"

#include <gtest/gtest.h>

namespace {

// Only the durations vary. Time is printed as current / 1'000'000 to three decimals, so 12'480'000
// gives time=12.480 and 5'000 gives 0.005.
engine::TProgressInfo progressOf(int64_t current, int64_t total)
{
    engine::TProgressInfo info;
    info.FPS = 120;
    info.CurrentSize = 1'572'864;
    info.CurrentDuration = current;
    info.TotalDuration = total;
    return info;
}

// percent is current over total: 12.48 / 24.96 gives 50. A zero total gives N/A, results are
// clamped to 0–100, and a missing eta prints N/A. Tabs, newlines and backslashes in values are
// written as \t, \n and \\, so each event stays one line with fixed fields.
TEST(ProgressLines, EachEventIsOneLineOfTabSeparatedFieldsInAFixedOrder)
{
    using cli::TaskResult;
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {cli::progressLine(3, "/in/a b.mkv", progressOf(12'480'000, 24'960'000), 95),
         "progress\ttask=3\tpercent=50\tfps=120\ttime=12.480\tsize=1572864\tfile=/in/a b.mkv\teta=95"},
        {cli::progressLine(0, "a.mkv", progressOf(5'000, 0), std::nullopt),
         "progress\ttask=0\tpercent=N/A\tfps=120\ttime=0.005\tsize=1572864\tfile=a.mkv\teta=N/A"},
        // Past the source's end, or before its start: within 0 and 100.
        {cli::progressLine(0, "a.mkv", progressOf(3'000'000, 2'000'000), 0),
         "progress\ttask=0\tpercent=100\tfps=120\ttime=3.000\tsize=1572864\tfile=a.mkv\teta=0"},
        {cli::progressLine(0, "a.mkv", progressOf(-40'000, 2'000'000), std::nullopt),
         "progress\ttask=0\tpercent=0\tfps=120\ttime=0.000\tsize=1572864\tfile=a.mkv\teta=N/A"},
        {cli::batchLine({.percent = 42, .eta = 190, .done = 3, .failed = 1, .running = 2}),
         "batch\tpercent=42\teta=190\tdone=3\tfailed=1\trunning=2"},
        {cli::batchLine({.percent = std::nullopt, .eta = std::nullopt, .done = 0, .failed = 0, .running = 1}),
         "batch\tpercent=N/A\teta=N/A\tdone=0\tfailed=0\trunning=1"},
        {cli::endLine(0, "a.mkv", TaskResult::Finished, "/out/a.avi"),
         "end\ttask=0\tresult=finished\tfile=a.mkv\toutput=/out/a.avi"},
        {cli::endLine(1, "b.mkv", TaskResult::Failed, "Invalid data found when processing input"),
         "end\ttask=1\tresult=failed\tfile=b.mkv\treason=Invalid data found when processing input"},
        {cli::endLine(2, "c.mkv", TaskResult::Stopped), "end\ttask=2\tresult=stopped\tfile=c.mkv"},
        {cli::endLine(3, "d.mkv", TaskResult::Skipped, "/out/d.avi"),
         "end\ttask=3\tresult=skipped\tfile=d.mkv\toutput=/out/d.avi"},
        {cli::messageLine("#7.4: low disk"), "message\ttext=#7.4: low disk"},
        // A tab, a newline or a backslash cannot split a line or a field.
        {cli::endLine(4, "x\ty\nz\\.mkv", TaskResult::Failed, "line 1\nline 2"),
         "end\ttask=4\tresult=failed\tfile=x\\ty\\nz\\\\.mkv\treason=line 1\\nline 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line, c.expected);
}

}  // namespace

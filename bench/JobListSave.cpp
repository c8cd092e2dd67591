// qvx-bench-job-list [FOLDER]: what keeping a full job list (501 jobs) on
// disk costs. The window's share is taking the list and handing it to the
// saving thread; the thread's is writing the text, syncing it, renaming it
// over the old list and syncing the folder. FOLDER (by default a new one in
// the temporary folder) should be on the disk the state folder is on.

#include "jobs/JobListKeeper.h"
#include "jobs/JobTable.h"
#include "jobs/ListSaver.h"
#include "jobs/SavedJobList.h"
#include "platform/QtPlatform.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("%-52s median %8.3f ms   max %8.3f ms   (%zu runs)\n", what, times[times.size() / 2], times.back(),
                times.size());
}

// A job as adding a source makes it, with a long path and every setting.
QStringList subItemsOf(int i)
{
    QStringList cells = {QStringLiteral("00:03:25"), QStringLiteral("123.45MB"),
                         QStringLiteral("一个相当长的视频文件名称 %1.avi").arg(i)};
    for (int s = 3; s < jobs::kSubItemCount; ++s)
        cells << (s == 8 ? QStringLiteral("100") : s == 9 ? QStringLiteral("000102030405") : QStringLiteral("AUTO"));
    return cells;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir::tempPath() + QStringLiteral("/qvx-bench-job-list-%1").arg(getpid());
    platform::QtPlatform platform(QStringLiteral("bench"));
    QWidget parent;
    jobs::JobTable table(platform, &parent);
    for (int i = 0; i < jobs::kSlotCount; ++i) {
        engine::TInputOptions input;
        input.FileName = "/home/user/视频/素材/" + std::to_string(i) + ".mkv";
        table.append(QString::fromStdString(input.FileName), subItemsOf(i), input, engine::TOutputOptions{});
    }
    {
        jobs::JobListKeeper keeper(table, folder, [](const QString& line) { std::printf("%s\n", qPrintable(line)); });

        constexpr int runs = 50;
        std::vector<double> snapshot, text, posted, written;
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            std::vector<jobs::SavedJob> jobs = keeper.snapshot();
            snapshot.push_back(msSince(start));
            start = Clock::now();
            const std::string saved = jobs::savedListText(jobs);
            text.push_back(msSince(start));
            if (run == 0)
                std::printf("%d jobs: %zu bytes\n", table.rowCount(), saved.size());
            start = Clock::now();
            keeper.flush();  // the window's part, then the wait for the thread's
            written.push_back(msSince(start));
        }
        // The window's part alone: the save is handed over and the window goes on.
        jobs::JobListStore store(folder.toStdString(), [](const std::string&) {});
        jobs::ListSaver saver(store);
        for (int run = 0; run < runs; ++run) {
            auto start = Clock::now();
            saver.post(keeper.snapshot());
            posted.push_back(msSince(start));
            saver.flush();
        }
        report("window: take the list (snapshot)", snapshot);
        report("window: take the list and hand it over (post)", posted);
        report("saver: the list as text", text);
        report("saver: snapshot, text, write, fsync, rename, fsync dir", written);
    }
    QDir(folder).removeRecursively();
    return 0;
}

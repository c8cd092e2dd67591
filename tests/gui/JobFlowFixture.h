#pragma once
// The main window with the folders a job flow needs, in a fresh temporary
// folder: bin (the executable's folder), home, out (the output folder),
// sources, where the test's clips are copied under the names it gives, and
// state, where the window keeps its job list when asked to.
// The clips themselves are made once per build by the ffmpeg command line.

#include "app/MainWindow.h"
#include "support/Clips.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"
#include "support/WorkerStarts.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace jobs {
class JobTable;
}

namespace testsupport {

class JobFlowFixture {
public:
    enum class JobList { NotKept, Kept };
    explicit JobFlowFixture(JobList jobList = JobList::NotKept);
    ~JobFlowFixture();

    // The window ends and another one starts, as the program started again.
    void restartWindow();
    // A second window of the same user, beside the first.
    std::unique_ptr<app::MainWindow> anotherWindow();

    app::MainWindow& window() { return *window_; }
    RecordingPlatform& platform() { return *platform_; }
    jobs::JobTable& table();

    QString folder(const char* name) const;  // "bin", "home", "out", "sources", "state"
    QString sources() const { return folder("sources"); }
    QString out() const { return folder("out"); }

    // A copy of the clip `spec` (the one-second clip unless told) at `path`
    // (in the sources folder when relative). Returns its full path.
    QString clip(const QString& path, const ClipSpec& spec = oneSecondClip());
    // A file the engine cannot read.
    QString notMedia(const QString& path);

    // Adds files through "添加多个文件" (the rows come last listed first).
    void addThroughDialog(const QStringList& files);
    // Rows with these names in this order, each a copy of the clip `spec`
    // in the sources folder, added through "添加多个文件".
    void addRows(const QStringList& names, const ClipSpec& spec = oneSecondClip());

    // The Options dialog's count of files converted at once.
    void setFilesAtOnce(int count);
    // No batch runs, and the engine has ended every task.
    bool batchOver();
    // Adds a folder through "添加整个目录".
    void addFolderThroughDialog(const QString& folder);

    // A stand-in for the worker program beside the executable, found by the
    // window's first add: it offers no server, so each task starts it, and
    // holds the tasks from the `heldFrom`th on until released.
    std::shared_ptr<WorkerStarts> holdWorkers(int heldFrom);

    // The diagnostic log as lines.
    QStringList logLines() const;

private:
    QString inSources(const QString& path) const;

    TempDir dir_;
    std::unique_ptr<RecordingPlatform> platform_;
    std::unique_ptr<app::MainWindow> window_;
};

}  // namespace testsupport

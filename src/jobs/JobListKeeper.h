#pragma once
// Keeps the window's job list on disk as it changes (see JobListStore.h),
// and puts back the jobs a window that has ended left unconverted.
//
// Every change of the list (a job added, removed, moved, renamed, a choice
// applied) asks for a save; the saves are coalesced: the list is taken at
// most every kCoalesce and written on the saver's thread, so neither 501
// jobs nor a burst of changes holds up the window. Where a job stands
// (waiting, converting, finished with its output, failed) is saved at once
// when it changes: a window killed right after a task ended still knows
// that the task's output is finished. A job converting when its list was
// saved is read back as interrupted, and starts over.
//
// Everything here runs on the user interface thread.

#include "jobs/JobList.h"
#include "jobs/JobListStore.h"
#include "jobs/ListSaver.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace jobs {

class JobTable;
struct NewJob;

class JobListKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCoalesce{250};

    // `folder`: where the lists are kept; empty keeps nothing. `log` gets
    // the lines about lists set aside or not written.
    JobListKeeper(JobTable& table, const QString& folder, std::function<void(const QString&)> log);
    // Saves the list as it is, and waits for the write; a list with nothing
    // left to convert is removed.
    ~JobListKeeper() override;

    bool keeps() const { return store_ != nullptr; }

    // A batch started with every listed job; a job's task ended.
    void batchStarted();
    void jobFinished(JobId job, const std::string& output);
    void jobFailed(JobId job);
    void jobStopped(JobId job);

    // The lists of windows that have ended, with jobs left to convert; and
    // how many jobs are left in them.
    const std::vector<LeftList>& leftLists();
    static int jobsLeft(const std::vector<LeftList>& lists);

    // What restoring the left lists did.
    struct Restored {
        int jobs = 0;
        QStringList missingSources;  // left out: no longer there
    };
    // Puts back the left lists' jobs still to convert, in their order, with
    // their own choices, through `append` (as a new source joins the list);
    // as many lists as the list has room for. A job whose output name is
    // a finished output of its list (the name was taken when it ran) gets
    // the next free name in `outputFolder`. The lists put back are removed
    // once this window's list, holding their jobs, is on disk; the others
    // stay for a later window.
    Restored restore(const QString& outputFolder, const std::function<void(const NewJob&)>& append);
    // The user gave the left lists up: never offered again.
    void giveUp();

    // Saves now and waits for the write (closing, tests).
    void flush();
    // The lists written so far (tests and measurements).
    int saves() const { return saver_ ? saver_->saves() : 0; }
    // This window's list as it would be saved now.
    std::vector<SavedJob> snapshot() const;

private:
    void changed();
    void saveNow();
    void setState(JobId job, SavedState state, const std::string& output = {});

    struct Standing {
        SavedState state = SavedState::Waiting;
        std::string output;
    };

    JobTable& table_;
    std::function<void(const QString&)> log_;
    std::unique_ptr<JobListStore> store_;
    std::unique_ptr<ListSaver> saver_;
    QTimer coalesce_;
    std::map<JobId, Standing> standing_;  // jobs not waiting
    std::optional<std::vector<LeftList>> left_;
};

}  // namespace jobs

/*
 * Saves the job list in the background and brings back lists that an earlier run left unconverted.
 * A change to the table starts a single-shot timer, so a burst of changes makes one snapshot,
 * which the ListSaver writes. Batch events record each job's standing (interrupted, finished or
 * failed) by its identity and save at once. At start the caller reads leftLists() and then either
 * restore()s them, which appends their unfinished jobs, or giveUp()s them. With an empty folder no
 * store is made and nothing is saved.
 */
#include "jobs/JobListKeeper.h"

#include "jobs/JobTable.h"
#include "jobs/NewJob.h"
#include "jobs/OutputNaming.h"

#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <set>

namespace jobs {

namespace {

// The columns a batch writes while it runs, and the engine task number:
// none of them is a choice of the job's.
bool isRunColumn(int subItem)
{
    // These are sub-items 3 to 7; the constructor starts no save for writes to them.
    return subItem >= siProgress && subItem <= siTaskNumber;
}

std::string extensionOf(const std::string& name)
{
    // Takes everything from the last dot, dot included, so 'a.b.mp4' gives '.mp4' and a name with
    // no dot gives an empty string.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

JobListKeeper::JobListKeeper(JobTable& table, const QString& folder, std::function<void(const QString&)> log)
    : table_(table), log_(std::move(log))
{
    if (folder.isEmpty())
        return;
    // The store may log on the saver's thread: the line reaches the window
    // on its own.
    store_ = std::make_unique<JobListStore>(folder.toStdString(), [this](const std::string& line) {
        QMetaObject::invokeMethod(
            this, [this, text = QString::fromStdString(line)] { log_(text); }, Qt::QueuedConnection);
    });
    saver_ = std::make_unique<ListSaver>(*store_);
    // Because changed() starts the timer only when it is idle, later changes do not restart it,
    // and a save follows at most kCoalesce after the first change.
    coalesce_.setSingleShot(true);
    coalesce_.setInterval(kCoalesce);
    connect(&coalesce_, &QTimer::timeout, this, &JobListKeeper::saveNow);
    connect(&table_, &JobTable::rowCountChanged, this, [this](int rows) {
        // An emptied table drops every recorded standing, since none of the jobs it refers to is
        // listed any more.
        if (rows == 0)
            standing_.clear();
        changed();
    });
    connect(&table_, &JobTable::rowsChanged, this, &JobListKeeper::changed);
    connect(&table_, &JobTable::subItemWritten, this, [this](int, int subItem) {
        if (!isRunColumn(subItem))
            changed();
    });
}

JobListKeeper::~JobListKeeper()
{
    if (!store_)
        return;
    std::vector<SavedJob> jobs = snapshot();
    // On close, a list with nothing left to convert is saved as empty, so it is not offered back
    // on the next run.
    if (std::none_of(jobs.begin(), jobs.end(), isLeftToConvert))
        jobs.clear();
    saver_->post(std::move(jobs));
    saver_.reset();  // writes it, then ends
}

void JobListKeeper::changed()
{
    if (store_ && !coalesce_.isActive())
        coalesce_.start();
}

void JobListKeeper::saveNow()
{
    if (!store_)
        return;
    // Stopping the timer makes this save stand in for any coalesced one still pending.
    coalesce_.stop();
    saver_->post(snapshot());
}

void JobListKeeper::flush()
{
    if (!store_)
        return;
    // saveNow runs first, so the current list is the last thing posted before the saver is
    // flushed.
    saveNow();
    saver_->flush();
}

std::vector<SavedJob> JobListKeeper::snapshot() const
{
    const JobList& list = table_.jobs();
    std::vector<SavedJob> jobs(static_cast<std::size_t>(list.size()));
    for (int row = 0; row < list.size(); ++row) {
        SavedJob& saved = jobs[static_cast<std::size_t>(row)];
        const Job& job = list.at(row);
        saved.source = job.caption;
        saved.subItems = job.subItems;
        saved.output = list.optionSlots().output(row);
        // A job with no recorded standing keeps SavedJob's default state and an empty finished
        // output.
        if (auto standing = standing_.find(job.id); standing != standing_.end()) {
            saved.state = standing->second.state;
            saved.finishedOutput = standing->second.output;
        }
    }
    return jobs;
}

void JobListKeeper::setState(JobId job, SavedState state, const std::string& output)
{
    // This replaces any earlier standing of the job, then posts a save at once instead of waiting
    // for the timer.
    standing_[job] = {state, output};
    saveNow();
}

// Until its task ends, a job of the batch counts as interrupted: that is
// what it is if the window ends first.
void JobListKeeper::batchStarted()
{
    for (int row = 0; row < table_.rowCount(); ++row)
        standing_[table_.jobId(row)] = {SavedState::Interrupted, {}};
    saveNow();
}

void JobListKeeper::jobFinished(JobId job, const std::string& output)
{
    setState(job, SavedState::Finished, output);
}

void JobListKeeper::jobFailed(JobId job)
{
    setState(job, SavedState::Failed);
}

void JobListKeeper::jobStopped(JobId job)
{
    setState(job, SavedState::Interrupted);
}

const std::vector<LeftList>& JobListKeeper::leftLists()
{
    // The store is read once and the result cached; restore() and giveUp() replace the cache with
    // an empty list, so later calls find nothing.
    if (!left_)
        left_ = store_ ? store_->leftLists() : std::vector<LeftList>();
    return *left_;
}

int JobListKeeper::jobsLeft(const std::vector<LeftList>& lists)
{
    int count = 0;
    for (const LeftList& list : lists)
        count += static_cast<int>(std::count_if(list.jobs.begin(), list.jobs.end(), isLeftToConvert));
    return count;
}

JobListKeeper::Restored JobListKeeper::restore(const QString& outputFolder, const std::function<void(const NewJob&)>& append)
{
    Restored restored;
    std::vector<const LeftList*> putBack, keptForLater;
    const std::string folder = outputFolder.toStdString();
    for (const LeftList& list : leftLists()) {
        const int count = jobsLeft({list});
        // A whole list is held back when its left jobs would take the table beyond kSlotCount
        // rows.
        if (table_.rowCount() + count > kSlotCount) {
            keptForLater.push_back(&list);
            continue;
        }
        // These are the outputs the list's finished jobs wrote, used to tell whether a restored
        // job's output name is already used.
        std::set<std::string> finishedOutputs;
        for (const SavedJob& job : list.jobs)
            if (job.state == SavedState::Finished)
                finishedOutputs.insert(job.finishedOutput);
        for (const SavedJob& job : list.jobs) {
            if (!isLeftToConvert(job))
                continue;
            // A job whose source file no longer exists is reported in missingSources instead of
            // being restored.
            if (!QFileInfo::exists(QString::fromStdString(job.source))) {
                restored.missingSources << QString::fromStdString(job.source);
                continue;
            }
            NewJob back{job.source, job.subItems, {}, {}, job.output};
            back.input.FileName = job.source;
            // The run columns are cleared because the restored job has no progress and no task
            // yet.
            for (int subItem = siProgress; subItem <= siTaskNumber; ++subItem)
                back.subItems[subItem].clear();
            const std::string& name = back.subItems[siOutputName];
            // When a finished job of the same list already wrote this name in the output folder,
            // the restored job gets a fresh name. That name avoids every row's output name, this
            // name itself and every listed source.
            if (finishedOutputs.contains(folder + "/" + name)) {
                const QStringList taken = table_.subItemOfEveryRow(siOutputName);
                std::set<std::string> namesTaken;
                for (const QString& other : taken)
                    namesTaken.insert(other.toStdString());
                namesTaken.insert(name);
                std::vector<std::string> sources;
                for (const QString& source : table_.captions())
                    sources.push_back(source.toStdString());
                back.subItems[siOutputName] = fileNameOf(
                    uniqueOutputPath({job.source, extensionOf(name), folder, false, namesTaken, sources}));
            }
            append(back);
            // The count includes only jobs handed to append, not the missing sources.
            ++restored.jobs;
        }
        putBack.push_back(&list);
    }
    // Their jobs are safe in this window's list before their files go.
    flush();
    // Lists whose jobs came back go to adopted, and lists held back for lack of room go to letGo.
    for (const LeftList* list : putBack)
        store_->adopted(*list);
    for (const LeftList* list : keptForLater)
        store_->letGo(*list);
    // The cache is emptied so that leftLists() offers nothing more in this run.
    left_ = std::vector<LeftList>();
    return restored;
}

void JobListKeeper::giveUp()
{
    // Every left list goes to givenUp, including any that restore would have held back; the cache
    // is then emptied as in restore.
    for (const LeftList& list : leftLists())
        store_->givenUp(list);
    left_ = std::vector<LeftList>();
}

}  // namespace jobs

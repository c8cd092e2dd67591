/*
 * Builds a temporary folder tree and a recording platform, then makes main windows over them for
 * job-flow tests. The constructor makes the folders before the platform is pointed at them, and
 * hands over the state folder only for kept lists. Helpers copy clips or write unreadable files
 * into sources, queue dialog answers on the platform before pressing the window's add buttons, and
 * read back rows, options and the log.
 */
#include "JobFlowFixture.h"

#include "engine/Converter.h"
#include "jobs/JobTable.h"
#include "run/BatchRun.h"
#include "settings/OptionsDialog.h"
#include "support/MediaFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <stdexcept>

namespace testsupport {

JobFlowFixture::JobFlowFixture(JobList jobList)
{
    // The folders must exist before the platform and the first window are given them.
    for (const char* name : {"bin", "home", "out", "sources", "state"})
        QDir().mkpath(folder(name));
    platform_ = std::make_unique<RecordingPlatform>();
    platform_->setExecutableFolder(folder("bin"));
    platform_->setHomeFolder(folder("home"));
    if (jobList == JobList::Kept)
        platform_->setStateFolder(folder("state"));
    window_ = anotherWindow();
}

void JobFlowFixture::restartWindow()
{
    // The old window ends before the new one is built, so the two never exist together, as with a
    // restarted program.
    window_.reset();
    window_ = anotherWindow();
}

std::unique_ptr<app::MainWindow> JobFlowFixture::anotherWindow()
{
    auto window = std::make_unique<app::MainWindow>(*platform_);
    window->setOutputFolder(out());
    return window;
}

JobFlowFixture::~JobFlowFixture()
{
    // The window goes before the platform it was built over and the folders it uses.
    window_.reset();
}

jobs::JobTable& JobFlowFixture::table()
{
    return window_->jobTable();
}

QString JobFlowFixture::folder(const char* name) const
{
    return QString::fromStdString(dir_.file(name));
}

std::shared_ptr<WorkerStarts> JobFlowFixture::holdWorkers(int heldFrom)
{
    const QString libav = folder("bin") + QStringLiteral("/LibAV");
    if (!QDir().mkpath(libav))
        throw std::runtime_error("cannot make " + libav.toStdString());
    return std::make_shared<WorkerStarts>(libav.toStdString(), WorkerStandIn{.server = "exit 0", .heldFrom = heldFrom});
}

QString JobFlowFixture::inSources(const QString& path) const
{
    // A relative "x/a.avi" becomes sources/x/a.avi, and its folder x is made.
    const QString full = QFileInfo(path).isAbsolute() ? path : sources() + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(full).path());
    return full;
}

QString JobFlowFixture::clip(const QString& path, const ClipSpec& spec)
{
    const std::string made = makeClip(spec);
    const QString full = inSources(path);
    // QFile::copy does not overwrite, so reusing a name throws.
    if (made.empty() || !QFile::copy(QString::fromStdString(made), full))
        throw std::runtime_error("cannot make the clip " + full.toStdString());
    return full;
}

QString JobFlowFixture::notMedia(const QString& path)
{
    const QString full = inSources(path);
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly) || file.write("not a media file\n") < 0)
        throw std::runtime_error("cannot write " + full.toStdString());
    return full;
}

void JobFlowFixture::addThroughDialog(const QStringList& files)
{
    platform_->queueAnswer(files);
    window_->Button8Click();
}

void JobFlowFixture::addRows(const QStringList& names, const ClipSpec& spec)
{
    QStringList files;
    for (const QString& name : names)
        files.prepend(clip(name, spec));
    const int before = table().rowCount();
    addThroughDialog(files);
    platform_->calls.clear();  // the open dialog's, not the test's
    if (table().rowCount() != before + names.size())
        throw std::runtime_error("added " + std::to_string(table().rowCount() - before) + " of " +
                                 std::to_string(names.size()) + " rows: " + names.join(' ').toStdString());
}

void JobFlowFixture::setFilesAtOnce(int count)
{
    window_->optionsDialog()
        .findChild<QComboBox*>(QStringLiteral("bsSkinComboBox2"))
        ->setCurrentText(QString::number(count));
}

bool JobFlowFixture::batchOver()
{
    // Both checks are needed: the batch may be idle while the engine is still ending a task.
    return window_->batchRun().phase() == run::BatchRun::Phase::Idle && !window_->converter().Running();
}

void JobFlowFixture::addFolderThroughDialog(const QString& folder)
{
    platform_->queueAnswer({folder});
    window_->Button12Click();
}

QStringList JobFlowFixture::logLines() const
{
    return window_->findChild<QPlainTextEdit*>(QStringLiteral("mmoLog"))->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace testsupport

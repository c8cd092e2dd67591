/*
 * Carries out the Platform calls with Qt and the helpers of this folder. Message boxes, questions
 * and file and folder dialogs run modally through exec() over whichever window is active, while a
 * notice is shown without waiting. Folders, addresses, power off and sounds go to the folder
 * opener, QDesktopServices, the logind request and the SDL player. The desktop session member gets
 * the program's name and a logger to standard error, and the folders are read from Qt and the
 * environment on each call.
 */
#include "platform/QtPlatform.h"

#include "platform/DialogFilter.h"
#include "platform/FolderDialog.h"
#include "platform/FolderOpener.h"
#include "platform/LogindPowerOff.h"
#include "platform/NoticeDialog.h"
#include "platform/ProgramData.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

QWidget* dialogParent()
{
    // May be null when no window of the program is active; the boxes then open without a parent.
    return QApplication::activeWindow();
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, dialogParent());
    box.exec();
}

std::unique_ptr<QFileDialog> openDialog(const QString& title, const QString& filter, QFileDialog::FileMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(dialogParent(), title);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(toQtNameFilters(filter));
    limitFilterListHeight(*dialog);
    return dialog;
}

// Why a folder could not be opened goes to the program's standard error,
// which the desktop session keeps in its journal.
void logToStandardError(const QString& line)
{
    qWarning().noquote() << line;
}

}  // namespace

QtPlatform::QtPlatform(QString applicationTitle)
    : applicationTitle_(std::move(applicationTitle)), session_(QStringLiteral("quorvinxvid"), logToStandardError)
{
}

void QtPlatform::showInfo(const QString& text)
{
    showBox(QMessageBox::Information, QStringLiteral("提示"), text);
}

void QtPlatform::showWarning(const QString& caption, const QString& text)
{
    showBox(QMessageBox::Warning, caption, text);
}

// The first choice accepts; the others have no role that Escape or the
// frame's close button could take for the user.
int QtPlatform::ask(const QString& text, const QStringList& choices)
{
    // NoButton: only the given choices become buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), text, QMessageBox::NoButton, dialogParent());
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, buttons.empty() ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole));
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // The index of the pressed button; when none matches, as with an empty list of choices, the
    // answer is 0.
    return chosen == buttons.end() ? 0 : static_cast<int>(chosen - buttons.begin());
}

void QtPlatform::showError(const QString& text)
{
    showBox(QMessageBox::Critical, applicationTitle_, text);
}

std::unique_ptr<NoticeBox> QtPlatform::showNotice(const QString& text, const QString& buttonCaption,
                                                  std::function<void()> dismissed)
{
    // The dialog has no parent; the returned handle deletes it when dropped, and connecting with
    // the dialog as context drops the callback together with it.
    auto* dialog = new NoticeDialog(applicationTitle_, text, buttonCaption);
    QObject::connect(dialog, &NoticeDialog::dismissed, dialog, std::move(dismissed));
    dialog->show();
    dialog->raise();
    return std::make_unique<NoticeDialogBox>(dialog);
}

QString QtPlatform::chooseOpenFile(const QString& title, const QString& filter)
{
    const auto dialog = openDialog(title, filter, QFileDialog::ExistingFile);
    // An ExistingFile dialog selects at most one file; a cancel gives an empty list and so an
    // empty text.
    const QStringList files = dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    return files.isEmpty() ? QString() : files.first();
}

QStringList QtPlatform::chooseOpenFiles(const QString& title, const QString& filter)
{
    const auto dialog = openDialog(title, filter, QFileDialog::ExistingFiles);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString QtPlatform::chooseFolder(const QString& title, const QString& startFolder)
{
    FolderDialog dialog(title, startFolder, dialogParent());
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFolder() : QString();
}

void QtPlatform::openFolder(const QString& path)
{
    openFolderOnDesktop(path, logToStandardError);
}

void QtPlatform::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

bool QtPlatform::powerOff()
{
    return requestPowerOff();
}

void QtPlatform::playSound(const QString& wavFile)
{
    // Like a system notification sound: a file that cannot be played is
    // passed over without a word.
    sound_.play(QFile::encodeName(wavFile).toStdString());
}

QString QtPlatform::executableFolder() const
{
    // applicationDirPath needs the QApplication to exist when it is called.
    return QCoreApplication::applicationDirPath();
}

QString QtPlatform::homeFolder() const
{
    return QDir::homePath();
}

QString QtPlatform::configFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString QtPlatform::stateFolder() const
{
    // A relative or empty value is ignored, as the XDG base directory rules ask; a set value such
    // as /x//state/ comes back as /x/state.
    const QString set = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return homeFolder() + QStringLiteral("/.local/state");
}

QString QtPlatform::programDataFile(const QString& relativePath) const
{
    return findProgramDataFile(executableFolder(), relativePath);
}

}  // namespace platform

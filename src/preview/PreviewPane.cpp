/*
 * Builds the preview pane and ties it to an engine::Player both ways: the player's events (file
 * opened, position, state) call into this widget, and the pane's buttons, slider and job-list
 * clicks call into the player. Each user action runs inside errors_.run. The log, the focus on the
 * job list and whether a job row is selected are reached through hooks_, and any of them may be
 * unset. The pane registers itself for the player's events on construction and must detach before
 * its screen goes away.
 */
#include "preview/PreviewPane.h"

#include "platform/Platform.h"
#include "preview/PaneButton.h"
#include "preview/PositionSlider.h"
#include "preview/SliderMath.h"
#include "preview/SnapshotControls.h"
#include "preview/VideoScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

// The pictures are compiled into this static library; their resource has
// to be registered by name, outside any namespace.
static void registerPreviewPictures()
{
    Q_INIT_RESOURCE(preview);
}

namespace preview {

PreviewPane::PreviewPane(engine::Player& player, platform::Platform& platform, settings::FolderChooser& folderChooser,
                         QWidget* parent)
    : QWidget(parent), player_(player), platform_(platform), errors_(platform), folderChooser_(folderChooser)
{
    registerPreviewPictures();
    setObjectName(QStringLiteral("PreviewPane"));
    buildWidgets();
    // Last, once screen_ and slider_ exist, since the player's callbacks use them.
    player_.SetEvents(this);
}

PreviewPane::~PreviewPane()
{
    // The screen goes with this pane: the player must not draw into it any more.
    detachPlayer();
}

void PreviewPane::detachPlayer()
{
    player_.SetEvents(nullptr);
    // Events are cut off before stopping, so nothing the stop reports reaches a pane that is being
    // destroyed.
    player_.Stop(false);
}

void PreviewPane::watchJobList(QWidget* listViewport)
{
    jobListViewport_ = listViewport;
    listViewport->installEventFilter(this);
}

void PreviewPane::buildWidgets()
{
    screen_ = new VideoScreen(this);
    screen_->move(kPaneLeft, 22);

    slider_ = new PositionSlider(this);
    // The slider lies one pixel left of the screen, in the row between the screen at 22 and the
    // buttons at 176.
    slider_->setGeometry(kPaneLeft - 1, 150, PositionSlider::kWidth, 20);
    connect(slider_, &PositionSlider::mouseDown, this, [this] { errors_.run([this] { bsSkinSlider1MouseDown(); }); });
    connect(slider_, &PositionSlider::mouseUp, this, [this] { errors_.run([this] { bsSkinSlider1MouseUp(); }); });

    play_ = makePaneButton(this, "bsSkinButton13", QStringLiteral("播放"), QStringLiteral("play"), 0);
    pause_ = makePaneButton(this, "bsSkinButton14", QStringLiteral("暂停"), QStringLiteral("pause"), 1);
    stop_ = makePaneButton(this, "bsSkinButton15", QStringLiteral("停止"), QStringLiteral("stop"), 2);
    mute_ = makePaneButton(this, "bsSkinButton16", QStringLiteral("静音"), QStringLiteral("mute"), 3);
    // mute_ and unmute_ share slot 3; the two click handlers swap them, so only one shows at a
    // time.
    unmute_ = makePaneButton(this, "bsSkinButton20", QStringLiteral("静音"), QStringLiteral("unmute"), 3);
    unmute_->hide();
    // A lambda rather than the path, so the snapshot controls read whichever file is being
    // previewed at the time.
    snapshots_ = new SnapshotControls(this, player_, platform_, folderChooser_, [this] { return previewFile_; });

    connectHandler(play_, &PreviewPane::bsSkinButton13Click);
    connectHandler(pause_, &PreviewPane::bsSkinButton14Click);
    connectHandler(stop_, &PreviewPane::bsSkinButton15Click);
    connectHandler(mute_, &PreviewPane::bsSkinButton16Click);
    connectHandler(unmute_, &PreviewPane::bsSkinButton20Click);
}

void PreviewPane::connectHandler(QToolButton* button, void (PreviewPane::*handler)())
{
    connect(button, &QToolButton::clicked, this, [this, handler] { errors_.run([this, handler] { (this->*handler)(); }); });
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == jobListViewport_ && event->type() == QEvent::MouseButtonRelease) {
        // With no hook the row counts as unselected, which stops playback.
        errors_.run([this] { lvFilesClick(hooks_.jobRowSelected && hooks_.jobRowSelected()); });
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewPane::appendLog(const QString& line)
{
    if (hooks_.appendLog)
        hooks_.appendLog(line);
}

void PreviewPane::focusJobList()
{
    if (hooks_.focusJobList)
        hooks_.focusJobList();
}

// ---- playback ------------------------------------------------------------

void PreviewPane::showFile(const QString& file)
{
    slider_->setValue(0);
    previewFile_ = file;
    Button31Click();
}

void PreviewPane::endPlayback()
{
    player_.Stop(true);
    slider_->setValue(0);
}

void PreviewPane::Button31Click()
{
    // The libraries are loaded on the first preview, from LibAV beside the executable; a failure
    // is only logged, and the file is not opened.
    if (!player_.AVLibLoaded() &&
        !player_.LoadAVLib((platform_.executableFolder() + QStringLiteral("/LibAV")).toStdString())) {
        appendLog(QString::fromStdString(player_.LastErrMsg()));
        return;
    }
    if (!player_.Open(previewFile_.toStdString(), screen_, true))
        appendLog(QString::fromStdString(player_.LastErrMsg()));
}

void PreviewPane::fileOpened(int64_t durationUs, int frameWidth, int frameHeight, int& screenWidth, int& screenHeight)
{
    FFPlayerFileOpen(durationUs, frameWidth, frameHeight, screenWidth, screenHeight);
}

// The video is scaled to the screen Panel6.
void PreviewPane::FFPlayerFileOpen(int64_t duration, int frameWidth, int frameHeight, int& screenWidth, int& screenHeight)
{
    appendLog(QString::fromStdString(player_.FileInfoText()).trimmed());
    appendLog(QString::asprintf("duration: %f, frame size: %dx%d", double(duration) / 1000000.0, frameWidth, frameHeight));
    screenWidth = screen_->width();
    screenHeight = screen_->height();
    durationUs_ = duration;
    slider_->setSingleStep(5);
    // The slider's maximum is its width in pixels: on a 300-pixel slider a 60 s file moves the
    // knob one step every 0.2 s.
    slider_->setMaximum(slider_->width());
    slider_->setValue(0);
}

void PreviewPane::FFPlayerPosition(int64_t timeUs)
{
    // While the user holds the knob, position updates are dropped so it does not jump under the
    // pointer.
    if (sliderHeld_)
        return;
    if (std::optional<int> value = sliderPositionFor(timeUs, durationUs_, slider_->maximum()))
        slider_->setValue(*value);
}

void PreviewPane::FFPlayerState(engine::PlayerState state)
{
    appendLog(QString::fromLatin1(engine::stateName(state)));
    switch (state) {
    case engine::PlayerState::Stop:
        if (engine::VideoSink* screen = player_.ScreenHandle())
            screen->clear();
        break;
    case engine::PlayerState::End:
        // At the end the player rewinds to the start and pauses, so the file stays open and plays
        // again from the start.
        player_.Seek(0, engine::Player::SeekAny, false);
        player_.Pause();
        break;
    default: break;
    }
}

void PreviewPane::bsSkinSlider1MouseDown()
{
    sliderHeld_ = true;
    player_.Pause();
}

void PreviewPane::bsSkinSlider1MouseUp()
{
    player_.Pause();
    // The target is the slider's share of the duration; sliderHeld_ is cleared only after Resume,
    // so updates until then are still dropped.
    player_.Seek(sliderTargetTime(durationUs_, slider_->value(), slider_->maximum()), 0, false);
    player_.Resume();
    sliderHeld_ = false;
}

void PreviewPane::bsSkinButton13Click()
{
    player_.Resume();
    focusJobList();
}

void PreviewPane::bsSkinButton14Click()
{
    player_.Pause();
    focusJobList();
}

void PreviewPane::bsSkinButton15Click()
{
    // Stop restarts by closing and reopening the file, and only while a job row is selected.
    if (!hooks_.jobRowSelected || !hooks_.jobRowSelected())
        return;
    try {
        player_.Stop(true);
        if (!player_.Open(previewFile_.toStdString(), screen_, true))
            appendLog(QString::fromStdString(player_.LastErrMsg()));
        focusJobList();
    } catch (...) {
        player_.Stop(true);
    }
}

void PreviewPane::bsSkinButton16Click()
{
    player_.SetMute(true);
    unmute_->show();
    mute_->hide();
}

void PreviewPane::bsSkinButton20Click()
{
    player_.SetMute(false);
    unmute_->hide();
    mute_->show();
}

void PreviewPane::lvFilesClick(bool rowSelected)
{
    // A click that leaves no row selected stops playback; a click on a row leaves it playing.
    if (!rowSelected)
        player_.Stop(true);
}

}  // namespace preview

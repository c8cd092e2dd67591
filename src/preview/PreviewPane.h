#pragma once
// The preview pane in the group "视频预览": the screen Panel6, the position
// slider, the buttons play, pause, stop and mute/unmute, and the snapshot
// controls (SnapshotControls.h). It drives the player and handles the
// player's events; the handlers keep their names and delegate.
//
// Everything here runs on the UI thread; the player's events arrive there
// through the dispatcher it was made with.

#include "engine/Player.h"
#include "platform/ErrorDisplay.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace platform {
class Platform;
}

namespace settings {
class FolderChooser;
}

namespace preview {

class PositionSlider;
class SnapshotControls;
class VideoScreen;

// What the pane needs from the window around it.
struct PreviewHooks {
    std::function<void(const QString& line)> appendLog;  // the diagnostic log
    std::function<void()> focusJobList;
    std::function<bool()> jobRowSelected;
};

class PreviewPane : public QWidget, private engine::PlayerEvents {
    Q_OBJECT
public:
    // Errors escaping a handler go to the platform's error display.
    PreviewPane(engine::Player& player, platform::Platform& platform, settings::FolderChooser& folderChooser,
                QWidget* parent = nullptr);
    ~PreviewPane() override;

    void setHooks(PreviewHooks hooks) { hooks_ = std::move(hooks); }
    // A click on the job list (released over `listViewport`) runs lvFilesClick.
    void watchJobList(QWidget* listViewport);
    // The window closes: the player's events stop reaching the pane and
    // playback ends.
    void detachPlayer();

    // The file to preview (T_Movie_PLayer_FileName); setting it opens nothing.
    QString previewFile() const { return previewFile_; }
    void setPreviewFile(const QString& file) { previewFile_ = file; }
    // A job row was chosen: the slider back at its start, then `file`
    // opens paused (Button31Click).
    void showFile(const QString& file);
    // The list lost its last job: playback ends and the slider goes back
    // to its start.
    void endPlayback();

    // Duration of the open file in microseconds, as reported when it opened.
    int64_t durationUs() const { return durationUs_; }
    // While the slider is held, the player's positions do not move it.
    bool sliderHeld() const { return sliderHeld_; }

    VideoScreen* screen() const { return screen_; }
    PositionSlider* slider() const { return slider_; }
    SnapshotControls& snapshots() const { return *snapshots_; }

public slots:
    void Button31Click();        // 打开播放视频: open the preview file, paused
    void bsSkinButton13Click();  // play
    void bsSkinButton14Click();  // pause
    void bsSkinButton15Click();  // stop: back to the start, paused
    void bsSkinButton16Click();  // mute
    void bsSkinButton20Click();  // unmute
    void bsSkinSlider1MouseDown();
    void bsSkinSlider1MouseUp();
    // The job list was clicked; `rowSelected` tells whether a row is selected now.
    void lvFilesClick(bool rowSelected);

    // The player's events.
    void FFPlayerFileOpen(int64_t duration, int frameWidth, int frameHeight, int& screenWidth, int& screenHeight);
    void FFPlayerPosition(int64_t timeUs);
    void FFPlayerState(engine::PlayerState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fileOpened(int64_t durationUs, int frameWidth, int frameHeight, int& screenWidth, int& screenHeight) override;
    void position(int64_t timeUs) override { FFPlayerPosition(timeUs); }
    void stateChanged(engine::PlayerState state) override { FFPlayerState(state); }
    void log(const std::string& line) override { appendLog(QString::fromStdString(line)); }

    void buildWidgets();
    void connectHandler(QToolButton* button, void (PreviewPane::*handler)());
    void appendLog(const QString& line);
    void focusJobList();

    engine::Player& player_;
    platform::Platform& platform_;
    platform::ErrorDisplay errors_;
    settings::FolderChooser& folderChooser_;
    PreviewHooks hooks_;
    QString previewFile_;
    int64_t durationUs_ = 0;
    bool sliderHeld_ = false;

    VideoScreen* screen_ = nullptr;
    PositionSlider* slider_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* pause_ = nullptr;
    QToolButton* stop_ = nullptr;
    QToolButton* mute_ = nullptr;
    QToolButton* unmute_ = nullptr;
    SnapshotControls* snapshots_ = nullptr;
    QPointer<QWidget> jobListViewport_;
};

}  // namespace preview

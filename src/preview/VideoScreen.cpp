/*
 * Shows the player's frames in a fixed-size panel. frame_ is the only state that both the player's
 * thread and the widget's thread touch, and every read or write of it holds mutex_. The atomic
 * repaintQueued_ lets several present calls between two paints share one queued update, while
 * framesReceived_ counts every non-empty frame handed over.
 */
#include "preview/VideoScreen.h"

#include <QGuiApplication>
#include <QPainter>

namespace preview {

VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent), placeholder_(QStringLiteral(":/preview/placeholder.png"))
{
    setObjectName(QStringLiteral("Panel6"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoScreen::present(engine::VideoImage image)
{
    // An empty image is dropped, so the last frame stays on show.
    if (image.empty())
        return;
    // The QImage takes the pixels over; its cleanup frees them.
    auto* pixels = new engine::VideoImage(std::move(image));
    QImage frame(
        pixels->rgb.data(), pixels->width, pixels->height, pixels->bytesPerLine(), QImage::Format_RGB888,
        [](void* owned) { delete static_cast<engine::VideoImage*>(owned); }, pixels);
    {
        std::lock_guard lock(mutex_);
        frame_ = std::move(frame);
    }
    ++framesReceived_;
    // exchange(true) returns false only for the first frame since the last queued repaint ran, so
    // only that call posts one; the posted lambda clears the flag before update(), so a frame
    // arriving after that queues again.
    if (!repaintQueued_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintQueued_ = false;
                update();
            },
            Qt::QueuedConnection);
    }
}

void VideoScreen::clear()
{
    {
        std::lock_guard lock(mutex_);
        frame_ = QImage();
    }
    // repaint() paints at once instead of waiting for the event loop, so the placeholder replaces
    // the cleared frame before clear returns.
    update();
    repaint();
}

QImage VideoScreen::shownFrame() const
{
    std::lock_guard lock(mutex_);
    return frame_;
}

void VideoScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The system's button-text colour, whatever the skin makes of this widget.
    painter.fillRect(rect(), QGuiApplication::palette().color(QPalette::ButtonText));
    QImage frame = shownFrame();
    if (!frame.isNull()) {
        painter.drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, frame);
    } else if (!placeholder_.isNull()) {
        painter.drawPixmap((width() - placeholder_.width()) / 2, (height() - placeholder_.height()) / 2, placeholder_);
    }
}

}  // namespace preview

#pragma once
// One open file being played: the decoders and the threads that move its
// packets and frames, from Open to Stop. The Player owns one at a time.
//
// Threads, each with one job and a file of its own:
//   reader   (ReaderThread.cpp) reads packets into the video and audio
//            packet queues; performs seeks (it owns the format context)
//   video    (VideoDecodeThread.cpp) decodes video packets into the frame
//            queue
//   output   (OutputThread.cpp) takes frames when the clock reaches them and
//            hands them, scaled, to the screen; for a file without video it
//            only reports the position
//   audio    (AudioThread.cpp) decodes, resamples and queues audio on the
//            SDL device, and keeps the clock on the time of the sample being
//            heard
// This file's PlaybackSession.cpp opens the file, starts the threads and
// serves the owner's control calls.
//
// A seek raises the serial number. Everything queued or decoded under an
// older serial is dropped wherever it is met, and the decoders are flushed
// when the first packet of the new serial reaches them, so nothing decoded
// before the seek is ever shown or heard.
//
// Control calls (setPaused, step, seek, setScreen, currentFrame,
// representLast, requestStop, join) come from the owner's thread. The
// fields below are grouped by the thread or the lock that owns them.

#include "engine/Player.h"
#include "engine/VideoSink.h"
#include "engine/base/Result.h"
#include "engine/media/FfmpegPtr.h"
#include "engine/player/AudioOutput.h"
#include "engine/player/BoundedQueue.h"
#include "engine/player/FrameScaler.h"
#include "engine/player/PlaybackClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct MediaFacts {
    int64_t durationUs = 0;  // 0 when the file does not say
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0;  // the video's own frame size
    int height = 0;
    int sarNum = 0;  // pixel aspect ratio, 0/0 when square or unknown
    int sarDen = 0;
    int64_t frameIntervalUs = 40000;
};

// How a session talks back; each may be called from any of its threads.
struct SessionCallbacks {
    std::function<void(int64_t timeUs)> position;
    std::function<void()> ended;
    std::function<void(const std::string& line)> log;
    // A thread met an error it cannot play on from (out of memory, a screen
    // that threw): the session's threads are ending; the message names the file.
    std::function<void(const std::string& message)> failed;
};

class PlaybackSession {
public:
    // Opens the file and its decoders; a failure names the file and the
    // reason it cannot be played. The file is opened, and later read and
    // decoded, by threads confined to reading it (engine/sandbox): the
    // decoders' own threads are started by them and confined alike.
    static Result<std::unique_ptr<PlaybackSession>> open(const std::string& path);
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    const MediaFacts& facts() const { return facts_; }
    std::string infoText() const;

    // Starts the threads. The first frame is shown at once, also when paused.
    void start(VideoSink* sink, Size screen, bool paused, const std::atomic<bool>* mute, SessionCallbacks callbacks);

    void setPaused(bool paused);
    bool paused() const { return clock_.paused(); }
    // While paused: shows the next frame and stays paused.
    void step();
    void seek(int64_t timeUs, int flags);
    // The last seek has been carried out and its first frame shown (or the
    // file ended before one came).
    bool seekSettled() const;

    void setScreen(Size screen);
    void representLast();
    // The last shown frame at the video's own size; empty when none.
    VideoImage currentFrame();

    // From now on the screen is never called again; the threads end soon.
    void requestStop();
    bool threadsFinished() const { return runningThreads_.load() == 0; }
    void join();

    PlaybackStats stats() const;

private:
    struct PacketItem {
        PacketPtr packet;  // null: end of the stream
        int serial = 0;
    };
    struct FrameItem {
        FramePtr frame;  // null: end of the stream
        int serial = 0;
        int64_t timeUs = 0;
    };

    explicit PlaybackSession(std::string path);
    Result<void> openStreams();
    // `reads`: the thread reads or decodes the file, and is confined to it.
    void runThread(void (PlaybackSession::*loop)(), bool reads);

    // The reader thread (ReaderThread.cpp).
    void readerLoop();
    void performSeek();
    // The video decode thread (VideoDecodeThread.cpp).
    void videoDecodeLoop();
    void deliverVideoFrames(int serial, int64_t& nextTimeUs);
    // The output thread (OutputThread.cpp): one loop for files with video,
    // one for files without.
    void outputLoop();
    void audioOnlyOutputLoop();
    enum class Due { Show, Drop, Abandon };
    Due waitUntilDue(int64_t timeUs, int serial);
    void show(FrameItem& item);
    // The audio thread (AudioThread.cpp).
    void audioLoop();
    void playAudioFrames(int serial);
    bool playAudioFrame(const AVFrame& frame, int serial);
    bool configureResampler(const AVFrame& frame);
    void waitAudioDrained(int serial);

    // Any thread.
    void failed(const std::exception& error);
    void markStreamDone(bool video, int serial);
    void reportPosition(int64_t timeUs);
    void log(const std::string& line);
    int64_t toMediaUs(int64_t timestamp, AVRational timeBase) const;
    bool cancelled(int serial) const { return stop_ || serial_.load() != serial; }
    void sleepFor(std::chrono::microseconds span);

    // Set by open and start, before the threads run; read-only afterwards.
    const std::string path_;
    std::string confinementNote_;  // what the log is to say of the confinement of the opening; set before start()
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    AVRational videoTimeBase_{1, 1};
    AVRational audioTimeBase_{1, 1};
    int64_t startTimeUs_ = 0;
    MediaFacts facts_;
    const std::atomic<bool>* mute_ = nullptr;
    SessionCallbacks callbacks_;
    bool audioActive_ = false;  // an audio stream with an open device

    // The reader thread's once started (the owner reads it before).
    InputContextPtr input_;

    // The video decode thread's once started.
    CodecContextPtr videoCodec_;

    // The audio thread's once started: its decoder and the resampler, with
    // the input it was made for.
    CodecContextPtr audioCodec_;
    SwrPtr resampler_;
    int resamplerFormat_ = -1;
    int resamplerRate_ = 0;
    AVChannelLayout resamplerLayout_{};
    std::vector<uint8_t> audioBuffer_;
    int64_t lastAudioWarningSerial_ = -1;

    // Safe from any thread: they lock inside. The owner pauses and clears
    // the device; the audio thread queues on it.
    PlaybackClock clock_;
    AudioOutput audio_;
    // reader -> video decode, reader -> audio, video decode -> output.
    BoundedQueue<PacketItem> videoPackets_{64};
    BoundedQueue<PacketItem> audioPackets_{256};
    BoundedQueue<FrameItem> videoFrames_{4};

    // Flags and figures any thread reads without a lock. serial_ is raised
    // only by the reader, under controlMutex_.
    std::atomic<bool> stop_{false};
    std::atomic<int> serial_{0};
    std::atomic<int64_t> dropBeforeUs_{INT64_MIN};  // written by the reader on a seek
    std::atomic<int> settledSerial_{-1};            // written by the output thread
    std::atomic<int> stepRequests_{0};              // raised by the owner, taken by the output thread
    std::atomic<bool> seekPending_{false};
    std::atomic<bool> atEnd_{false};
    std::atomic<int64_t> framesDecoded_{0};
    std::atomic<int64_t> framesPresented_{0};
    std::atomic<int64_t> framesDropped_{0};
    std::atomic<int> runningThreads_{0};

    // The owner's requests to the reader. controlChanged_ also wakes every
    // thread that sleeps (sleepFor) on a pause, step, seek or stop.
    std::mutex controlMutex_;
    std::condition_variable controlChanged_;
    int64_t seekTargetUs_ = 0;
    int seekFlags_ = 0;
    // Counts seek requests; a seek served while a newer one came in leaves
    // that one pending.
    uint64_t seekRequests_ = 0;

    // Where frames go: the owner sets them, the output thread presents
    // under the lock, so no frame reaches a sink after requestStop.
    std::mutex presentMutex_;
    VideoSink* sink_ = nullptr;  // null once stopping
    Size screen_;

    // Each scaler is one thread's own.
    FrameScaler presentScaler_;  // the output thread's
    FrameScaler ownerScaler_;    // the owner's

    // The last frame shown: the output thread writes it, the owner copies it.
    std::mutex lastFrameMutex_;
    FramePtr lastFrame_;

    // Which streams have reached their end, under endMutex_: the output
    // and audio threads (and the reader, for a file it cannot play) report.
    std::mutex endMutex_;
    int videoDoneSerial_ = -1;
    int audioDoneSerial_ = -1;
    int endedSerial_ = -1;

    // The owner's.
    std::vector<std::thread> threads_;
};

}  // namespace engine

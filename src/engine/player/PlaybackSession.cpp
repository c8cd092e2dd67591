/*
 * Opens a file for playback and runs its session. open() does the opening on a short-lived thread
 * confined to reading the file, picks the best video and audio streams and opens their decoders.
 * start() opens the audio device, sets the clock and launches the worker threads through
 * runThread, which counts them and turns their exceptions into failed(). The other methods serve
 * the owner: they set atomics or fields under controlMutex_ or presentMutex_ and wake sleeping
 * threads through controlChanged_. markStreamDone and failed report to the callbacks at most once
 * per serial or per session.
 */
#include "engine/player/PlaybackSession.h"

#include "engine/base/QuotedPath.h"
#include "engine/media/MediaDescription.h"
#include "engine/media/MediaInput.h"
#include "engine/sandbox/Sandbox.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace engine {

namespace {

// threads becomes the decoder's thread_count, where 0 lets FFmpeg choose; pkt_timebase tells the
// decoder the unit of packet timestamps.
Result<CodecContextPtr> openDecoder(const AVStream& stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return Failure{std::string("no decoder for ") + avcodec_get_name(stream.codecpar->codec_id)};
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return Failure{"out of memory"};
    int result = avcodec_parameters_to_context(context.get(), stream.codecpar);
    if (result >= 0) {
        context->thread_count = threads;
        context->pkt_timebase = stream.time_base;
        result = avcodec_open2(context.get(), codec, nullptr);
    }
    if (result < 0)
        return Failure{std::string("cannot open the ") + codec->name + " decoder: " + avErrorText(result)};
    return context;
}

// Confines the calling thread to reading `path`. What the log is to say:
// why it could not be, or, once per program, what the kernel lacks.
std::string confineToReading(const std::string& path)
{
    Result<sandbox::Confined> done = sandbox::confineThread({{path}, {}});
    if (!done)
        return "The player's reading of " + quotedPath(path) + " is not confined: " + done.error();
    // The note on what the kernel lacks is returned at most once per process; later calls get an
    // empty string for it.
    static std::once_flag missingSaid;
    std::string said;
    if (std::string missing = done->missing(); !missing.empty())
        std::call_once(missingSaid, [&] { said = "The player: " + missing; });
    return said;
}

// A refused system call, in a line of the log; empty when none was.
std::string refusalLine(const std::string& path)
{
    const std::string call = sandbox::lastRefusedCall();
    return call.empty() ? std::string()
                        : "The player's reading of " + quotedPath(path) + " was refused the system call " + call;
}

}  // namespace

PlaybackSession::PlaybackSession(std::string path) : path_(std::move(path)) {}

Result<std::unique_ptr<PlaybackSession>> PlaybackSession::open(const std::string& path)
{
    std::unique_ptr<PlaybackSession> session(new PlaybackSession(path));
    Result<void> opened;
    // Opening runs on a thread of its own, joined at once, so the confinement covers only that
    // thread; the lambda's references stay valid because of the join.
    std::thread([&] {
        session->confinementNote_ = confineToReading(path);
        opened = session->openStreams();
        // A refused system call is appended to the failure, keeping its system error and facts.
        if (std::string refused = refusalLine(path); !opened && !refused.empty())
            opened = Failure{opened.error() + " (" + refused + ")", opened.systemError(), opened.failure().facts};
    }).join();
    if (!opened)
        return opened.failure();
    return session;
}

Result<void> PlaybackSession::openStreams()
{
    Result<InputContextPtr> input = openMediaInput(path_);
    if (!input)
        return input.failure();
    input_ = std::move(*input);
    // toMediaUs subtracts this, so positions start at 0 for files whose first timestamp is not 0.
    if (input_->start_time != AV_NOPTS_VALUE)
        startTimeUs_ = input_->start_time;
    facts_.durationUs = input_->duration != AV_NOPTS_VALUE ? std::max<int64_t>(input_->duration, 0) : 0;

    std::string reasons;
    int video = av_find_best_stream(input_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        AVStream& stream = *input_->streams[video];
        if (Result<CodecContextPtr> decoder = openDecoder(stream, 0)) {
            videoCodec_ = std::move(*decoder);
            videoIndex_ = video;
            videoTimeBase_ = stream.time_base;
            facts_.hasVideo = true;
            facts_.width = stream.codecpar->width;
            facts_.height = stream.codecpar->height;
            AVRational sar = av_guess_sample_aspect_ratio(input_.get(), &stream, nullptr);
            facts_.sarNum = sar.num;
            facts_.sarDen = sar.den;
            AVRational rate = av_guess_frame_rate(input_.get(), &stream, nullptr);
            // Example: 25/1 gives 40000 us, and 30000/1001 gives 1000000 * 1001 / 30000 = 33366.7,
            // rounded to 33367. Without a valid rate the default 40000 stays.
            if (rate.num > 0 && rate.den > 0)
                facts_.frameIntervalUs = av_rescale(1000000, rate.den, rate.num);
        } else {
            reasons += " video: " + decoder.error() + ";";
        }
    }
    // Passing the chosen video stream as the related one makes FFmpeg prefer an audio stream
    // related to it.
    int audio = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, video >= 0 ? video : -1, nullptr, 0);
    if (audio >= 0) {
        AVStream& stream = *input_->streams[audio];
        if (Result<CodecContextPtr> decoder = openDecoder(stream, 1)) {
            audioCodec_ = std::move(*decoder);
            audioIndex_ = audio;
            audioTimeBase_ = stream.time_base;
            facts_.hasAudio = true;
        } else {
            reasons += " audio: " + decoder.error() + ";";
        }
    }
    // A stream whose decoder failed was left out with its reason; opening fails only when neither
    // stream opened.
    if (!facts_.hasVideo && !facts_.hasAudio)
        return Failure{reasons.empty() ? "Cannot play " + quotedPath(path_) + ": it holds no audio or video stream"
                                       : "Cannot decode " + quotedPath(path_) + ":" + reasons};
    // Streams not played are discarded so the demuxer skips their packets.
    for (unsigned i = 0; i < input_->nb_streams; ++i) {
        if (int(i) != videoIndex_ && int(i) != audioIndex_)
            input_->streams[i]->discard = AVDISCARD_ALL;
    }
    return {};
}

PlaybackSession::~PlaybackSession()
{
    // The threads are stopped and joined before any member they use is destroyed.
    requestStop();
    join();
    av_channel_layout_uninit(&resamplerLayout_);
}

std::string PlaybackSession::infoText() const
{
    return describeMedia(*input_, path_);
}

void PlaybackSession::start(VideoSink* sink, Size screen, bool paused, const std::atomic<bool>* mute,
                            SessionCallbacks callbacks)
{
    mute_ = mute;
    callbacks_ = std::move(callbacks);
    {
        std::lock_guard lock(presentMutex_);
        sink_ = sink;
        screen_ = screen;
    }
    if (facts_.hasAudio) {
        AVChannelLayout& layout = audioCodec_->ch_layout;
        // More than two channels opens a stereo device, and a layout reporting 0 opens mono.
        int channels = std::clamp(layout.nb_channels, 1, 2);
        Result<void> device = audio_.open(audioCodec_->sample_rate, channels);
        // A device that cannot open is logged, not fatal: audioActive_ stays false and no audio
        // thread is started.
        audioActive_ = device.ok();
        if (!audioActive_)
            log(quotedPath(path_) + ": " + device.error() + "; " +
                (facts_.hasVideo ? "the video plays on its own clock" : "the file plays silently"));
    }
    clock_.set(0);
    clock_.setPaused(paused);
    audio_.setPaused(paused);

    // The opening thread's note is logged only now because callbacks_ was just set.
    if (!confinementNote_.empty())
        log(confinementNote_);
    // Threads started with true read or decode the file and confine themselves first; the output
    // thread only scales and presents.
    runThread(&PlaybackSession::readerLoop, true);
    if (facts_.hasVideo) {
        runThread(&PlaybackSession::videoDecodeLoop, true);
        runThread(&PlaybackSession::outputLoop, false);
    } else {
        runThread(&PlaybackSession::audioOnlyOutputLoop, false);
    }
    if (audioActive_)
        runThread(&PlaybackSession::audioLoop, true);
}

// An exception that leaves a thread (the FFmpeg wrappers' bad_alloc, a
// screen that throws) ends the session, not the program. A thread that
// reads the source confines itself first.
void PlaybackSession::runThread(void (PlaybackSession::*loop)(), bool reads)
{
    // Counted before the thread exists, so threadsFinished() cannot see 0 while a thread is still
    // starting.
    ++runningThreads_;
    threads_.emplace_back([this, loop, reads] {
        if (reads) {
            if (std::string note = confineToReading(path_); !note.empty())
                log(note);
        }
        try {
            (this->*loop)();
        } catch (const std::exception& error) {
            failed(error);
        }
        if (std::string refused = refusalLine(path_); !refused.empty())
            log(refused);
        --runningThreads_;
    });
}

void PlaybackSession::failed(const std::exception& error)
{
    // exchange lets only a failure that finds stop_ unset report; every failing thread still
    // clears the sink and wakes the sleepers so the others end.
    const bool first = !stop_.exchange(true);
    {
        std::lock_guard lock(presentMutex_);
        sink_ = nullptr;
    }
    audio_.setPaused(true);
    controlChanged_.notify_all();
    if (!first)
        return;  // the others end because of this one, or of a stop
    const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    const std::string message = "Playing " + quotedPath(path_) +
                                " stopped: " + (outOfMemory ? std::string("out of memory") : error.what());
    if (callbacks_.failed)
        callbacks_.failed(message);
}

void PlaybackSession::setPaused(bool paused)
{
    clock_.setPaused(paused);
    audio_.setPaused(paused);
    // Wakes threads in sleepFor, so a pause or resume takes effect without waiting out their
    // sleep.
    controlChanged_.notify_all();
}

void PlaybackSession::step()
{
    // While paused, the output thread takes one request per frame it shows, in waitUntilDue.
    ++stepRequests_;
    controlChanged_.notify_all();
}

void PlaybackSession::seek(int64_t timeUs, int flags)
{
    {
        std::lock_guard lock(controlMutex_);
        // Example: with a 60 s duration a target of 75 s becomes 60 s and a negative target
        // becomes 0; with an unknown duration only the lower bound applies.
        seekTargetUs_ = facts_.durationUs > 0 ? std::clamp<int64_t>(timeUs, 0, facts_.durationUs)
                                              : std::max<int64_t>(timeUs, 0);
        seekFlags_ = flags;
        // The reader compares this count to tell whether a newer seek came in while it served one.
        ++seekRequests_;
        seekPending_ = true;
    }
    controlChanged_.notify_all();
}

bool PlaybackSession::seekSettled() const
{
    // Settled once the output thread has shown a frame, met the end or reported a position under
    // the current serial, and no seek waits.
    return stop_ || (!seekPending_ && settledSerial_.load() == serial_.load());
}

void PlaybackSession::setScreen(Size screen)
{
    std::lock_guard lock(presentMutex_);
    screen_ = screen;
}

void PlaybackSession::representLast()
{
    FramePtr frame;
    {
        std::lock_guard lock(lastFrameMutex_);
        // The frame is cloned under the lock and scaled outside it, so the output thread waits
        // only for the clone. ownerScaler_ is used because presentScaler_ belongs to the output
        // thread.
        if (lastFrame_)
            frame.reset(av_frame_clone(lastFrame_.get()));
    }
    if (!frame)
        return;
    Size screen;
    {
        std::lock_guard lock(presentMutex_);
        screen = screen_;
    }
    VideoImage image = ownerScaler_.toRgb(*frame,
                                          fitInside({frame->width, frame->height}, facts_.sarNum, facts_.sarDen, screen));
    // Presenting under presentMutex_ keeps this from reaching a sink that requestStop has just
    // cleared.
    std::lock_guard lock(presentMutex_);
    if (sink_ && !image.empty())
        sink_->present(std::move(image));
}

VideoImage PlaybackSession::currentFrame()
{
    FramePtr frame;
    {
        std::lock_guard lock(lastFrameMutex_);
        if (lastFrame_)
            frame.reset(av_frame_clone(lastFrame_.get()));
    }
    if (!frame)
        return {};
    // Scaled to the frame's own stored size; the pixel aspect is not applied.
    return ownerScaler_.toRgb(*frame, {frame->width, frame->height});
}

void PlaybackSession::requestStop()
{
    {
        // The sink is cleared under the lock first, so once this returns no thread presents again,
        // even before the threads see stop_.
        std::lock_guard lock(presentMutex_);
        sink_ = nullptr;
    }
    stop_ = true;
    audio_.setPaused(true);
    controlChanged_.notify_all();
}

void PlaybackSession::join()
{
    for (std::thread& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
    // Cleared so a later join, such as the destructor's, finds nothing to do.
    threads_.clear();
}

PlaybackStats PlaybackSession::stats() const
{
    return {framesDecoded_.load(), framesPresented_.load(), framesDropped_.load()};
}

int64_t PlaybackSession::toMediaUs(int64_t timestamp, AVRational timeBase) const
{
    if (timestamp == AV_NOPTS_VALUE)
        return AV_NOPTS_VALUE;
    // Example: 90000 in a 1/90000 time base is 1000000 us; with a start time of 500000 us the
    // result is 500000.
    return av_rescale_q(timestamp, timeBase, AV_TIME_BASE_Q) - startTimeUs_;
}

void PlaybackSession::sleepFor(std::chrono::microseconds span)
{
    std::unique_lock lock(controlMutex_);
    controlChanged_.wait_for(lock, span);
}

void PlaybackSession::log(const std::string& line)
{
    if (callbacks_.log)
        callbacks_.log(line);
}

void PlaybackSession::reportPosition(int64_t timeUs)
{
    // A negative time, such as one before the start time, is reported as 0.
    if (callbacks_.position)
        callbacks_.position(std::max<int64_t>(timeUs, 0));
}

// ---- end of the file -----------------------------------------------------

void PlaybackSession::markStreamDone(bool video, int serial)
{
    bool ended = false;
    {
        std::lock_guard lock(endMutex_);
        (video ? videoDoneSerial_ : audioDoneSerial_) = serial;
        bool videoDone = !facts_.hasVideo || videoDoneSerial_ == serial;
        // Without an open device, a file with video ends by its video alone; an audio-only file
        // still needs the audio end, which audioOnlyOutputLoop reports by the clock.
        bool audioNeeded = facts_.hasAudio && (audioActive_ || !facts_.hasVideo);
        bool audioDone = !audioNeeded || audioDoneSerial_ == serial;
        // A serial ends once, and only while it is still current, so a seek in between cancels an
        // end reported for the old position.
        if (videoDone && audioDone && endedSerial_ != serial && serial == serial_.load()) {
            endedSerial_ = serial;
            ended = true;
        }
    }
    if (ended) {
        atEnd_ = true;
        if (callbacks_.ended)
            callbacks_.ended();
    }
}

}  // namespace engine

#include "engine/transcode/Transcoder.h"

#include "engine/base/SameFile.h"
#include "engine/transcode/InputFile.h"
#include "engine/transcode/OutputFile.h"
#include "engine/transcode/OutputPlan.h"
#include "engine/transcode/PictureGaps.h"
#include "engine/transcode/StageGroup.h"
#include "engine/transcode/StreamPipeline.h"
#include "engine/transcode/TaskLog.h"
#include "engine/transcode/TranscodeError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavutil/intreadwrite.h>
}

namespace engine {

using namespace engine::transcoding;

namespace {

using Clock = std::chrono::steady_clock;

// The muxer's queue: the encoders' packets waiting to be written.
constexpr size_t muxQueueLength = 16;
// How long the muxer waits for a packet before it looks at the stop
// request, the log and the progress anyway.
constexpr std::chrono::milliseconds pollInterval{50};

// What has been written so far, for progress reports.
struct MuxedSoFar {
    int64_t packets = 0;  // of every stream
    int64_t videoFrames = 0;
    float quality = 0;
    int64_t endUs = 0;  // media time written, microseconds
};

// How a task that was not stopped ended.
enum class Outcome { Stopped, Finished, Incomplete };

void refuseOwnSource(const std::string& source, const std::string& output)
{
    if (output.empty())
        throw TranscodeError("No output file is set for the source " + quotedPath(source),
                             {FailureKind::OutputNotSet, source});
    if (sameFile(source, output))
        throw TranscodeError("The output file " + quotedPath(output) + " is the source itself; it is not overwritten",
                             {FailureKind::OutputIsSource, output});
}

VideoInput videoInputOf(const Decoder& decoder)
{
    const AVCodecContext* context = decoder.context();
    VideoInput in;
    in.width = context->width;
    in.height = context->height;
    in.format = context->pix_fmt;
    in.timeBase = decoder.videoTimeBase();
    in.sampleAspect = context->sample_aspect_ratio;
    in.frameRate = decoder.frameRate();
    return in;
}

AudioInput audioInput(int sampleRate, AVSampleFormat format, const AVChannelLayout& layout)
{
    AudioInput in;
    in.sampleRate = sampleRate;
    in.format = format;
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&in.layout, &layout);
    else
        av_channel_layout_default(&in.layout, layout.nb_channels);
    // Audio is filtered on a clock of samples: frames that the filters cut
    // to the encoder's frame size then keep exact, distinct times even when
    // the container's own time base is coarse (one tick per MP3 frame in AVI).
    in.timeBase = av_make_q(1, sampleRate);
    return in;
}

AudioInput audioInputOf(const Decoder& decoder)
{
    const AVCodecContext* context = decoder.context();
    return audioInput(context->sample_rate, context->sample_fmt, context->ch_layout);
}

AudioInput audioInputOf(const AVFrame& frame)
{
    return audioInput(frame.sample_rate, AVSampleFormat(frame.format), frame.ch_layout);
}

class Task {
public:
    Task(const TInputOptions& input, const TOutputOptions& output, OutputClaim& claim, TranscodeObserver& observer,
         const TranscodeSettings& settings, TaskLog& log)
        : input_(input), output_(output), claim_(claim), observer_(observer), settings_(settings), log_(log)
    {
    }

    // Finished when the whole source was converted, Incomplete when all
    // of a source that ends short was (see shortfall()).
    Outcome run()
    {
        InputFile source(input_, !output_.DisableVideo, codecThreads_, log_);
        OutputPlan plan = planOutput(output_, source, log_);
        OutputFile output(claim_, plan.container, log_);
        PictureGaps gaps(source, log_);
        gaps_ = &gaps;

        MuxQueue muxQueue(muxQueueLength, int(plan.video.has_value()) + int(plan.audio.has_value()));
        QueuedPackets queued(muxQueue);
        WrittenPackets written(*this, source, output);
        PacketSink& sink = pipelined_ ? static_cast<PacketSink&>(queued) : written;
        Pipelines pipelines(source.context()->nb_streams);
        if (plan.video)
            pipelines[source.video()->stream()->index] = videoPipeline(*source.video(), *plan.video, output, sink);
        if (plan.audio)
            pipelines[source.audio()->stream()->index] = audioPipeline(*source.audio(), *plan.audio, output, sink);
        output.open(plan.containerOptions);
        log_.deliver();
        observer_.ready();
        started_ = lastReport_ = Clock::now();

        if (!(pipelined_ ? runPipelined(source, pipelines, muxQueue, output) : runLean(source, pipelines, output)))
            return Outcome::Stopped;
        if (plan.video)
            source.video()->checkHealth();
        if (plan.audio)
            source.audio()->checkHealth();
        // Frames too short or too damaged to fill one frame of the output
        // leave nothing to write: no output rather than an empty one.
        if (muxed_.packets == 0)
            throw TranscodeError(source.nothingToConvert() + ": not one frame of it could be converted",
                                 {FailureKind::NothingConverted, input_.FileName});
        shortfall_ = source.shortfall();
        if (shortfall_)
            log_.warning(shortfall_->reason + "; what it holds was converted");
        output.finish();
        reportProgress(source, output, true);
        return shortfall_ ? Outcome::Incomplete : Outcome::Finished;
    }

    const std::optional<Shortfall>& shortfall() const { return shortfall_; }

private:
    using Pipelines = std::vector<std::unique_ptr<StreamPipeline>>;

    // A pipelined task's packets: into the muxer's queue.
    class QueuedPackets final : public PacketSink {
    public:
        explicit QueuedPackets(MuxQueue& queue) : queue_(queue) {}
        void put(EncodedPacket packet) override { queue_.push(std::move(packet)); }
        void close() override { queue_.close(); }

    private:
        MuxQueue& queue_;
    };

    // A lean task's packets: written at once, each followed by a pulse(); a
    // stop request ends the stages as a cancelled queue would.
    class WrittenPackets final : public PacketSink {
    public:
        WrittenPackets(Task& task, const InputFile& source, OutputFile& output)
            : task_(task), source_(source), output_(output)
        {
        }
        void put(EncodedPacket packet) override
        {
            task_.write(packet, output_);
            if (!task_.pulse(source_, output_))
                throw PipelineStopped{};
        }
        void close() override {}

    private:
        Task& task_;
        const InputFile& source_;
        OutputFile& output_;
    };

    // Every stage on this thread, one packet at a time, as the ffmpeg
    // command line works. True when the whole source went through; false
    // when stopped.
    bool runLean(InputFile& source, Pipelines& pipelines, OutputFile& output)
    {
        try {
            for (PacketPtr packet = allocPacket(); source.read(packet.get()); packet = allocPacket()) {
                if (StreamPipeline* pipeline = pipelines[packet->stream_index].get())
                    pipeline->take(std::move(packet));
                if (!pulse(source, output))
                    return false;
            }
            for (auto& pipeline : pipelines)
                if (pipeline)
                    pipeline->endOfInput();
            return true;
        } catch (const PipelineStopped&) {
            return false;
        }
    }

    // The demuxer and the video's stages on threads of their own, the
    // muxer on this one. True when the whole source went through; false
    // when stopped. A stage's failure is the task's.
    bool runPipelined(InputFile& source, Pipelines& pipelines, MuxQueue& muxQueue, OutputFile& output)
    {
        // Declared after everything its threads use, so that it cancels and
        // joins them before any of it goes.
        StageGroup stages(log_);
        stages.watch(muxQueue);
        for (auto& pipeline : pipelines)
            if (pipeline)
                stages.watch(pipeline->packets());
        for (auto& pipeline : pipelines)
            if (pipeline)
                pipeline->start(stages);
        stages.start([&] { demux(source, pipelines, stages); });

        bool whole = mux(muxQueue, stages, source, output);
        stages.join();
        return whole;
    }

    // The demuxer's stage: the source's packets to their streams' decoders.
    static void demux(InputFile& source, Pipelines& pipelines, StageGroup& stages)
    {
        for (PacketPtr packet = allocPacket(); source.read(packet.get()); packet = allocPacket()) {
            if (StreamPipeline* pipeline = pipelines[packet->stream_index].get())
                pipeline->take(std::move(packet));
            else if (stages.cancelled())
                throw PipelineStopped{};
        }
        for (auto& pipeline : pipelines)
            if (pipeline)
                pipeline->endOfInput();
    }

    // The muxer, on the calling thread: writes what the encoders send, with
    // a pulse() after each packet and while none come. True when every
    // encoder has sent its last packet; false when stopped. A stage's
    // failure cancels the queue: false too, and join() then throws it.
    // However many frames the frame-rate filter repeats, each reaches the
    // muxer, so a stop or a runaway output is seen within a few frames.
    bool mux(MuxQueue& queue, StageGroup& stages, const InputFile& source, OutputFile& output)
    {
        try {
            for (;;) {
                EncodedPacket encoded;
                MuxQueue::Wait got = queue.popFor(pollInterval, encoded);
                if (got == MuxQueue::Wait::End)
                    return true;
                if (got == MuxQueue::Wait::Item)
                    write(encoded, output);
                if (!pulse(source, output)) {
                    stages.cancel();
                    return false;
                }
            }
        } catch (const PipelineStopped&) {
            return false;
        }
    }

    void write(EncodedPacket& encoded, OutputFile& output)
    {
        AVPacket* packet = encoded.packet.get();
        ++muxed_.packets;
        if (encoded.video) {
            ++muxed_.videoFrames;
            size_t size = 0;
            if (const uint8_t* stats = av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size); stats && size >= 4)
                muxed_.quality = float(AV_RL32(stats)) / FF_QP2LAMBDA;
        }
        int64_t end = packet->pts != AV_NOPTS_VALUE ? packet->pts + std::max<int64_t>(packet->duration, 0) : AV_NOPTS_VALUE;
        if (end != AV_NOPTS_VALUE)
            muxed_.endUs = std::max(muxed_.endUs, av_rescale_q(end, encoded.timeBase, AV_TIME_BASE_Q));
        output.write(packet, encoded.outputIndex, encoded.timeBase);
    }

    std::unique_ptr<StreamPipeline> videoPipeline(Decoder& decoder, VideoPlan& plan, OutputFile& output, PacketSink& sink)
    {
        if (decoder.context()->pix_fmt == AV_PIX_FMT_NONE || decoder.context()->width <= 0)
            throw TranscodeError("Cannot decode the video of " + quotedPath(input_.FileName) +
                                     ": no picture of it could be decoded",
                                 {FailureKind::DecodeFailed, input_.FileName});
        FrameFilter filter = FrameFilter::video(videoInputOf(decoder), plan.filter, codecThreads_);
        plan.encoder.width = av_buffersink_get_w(filter.sink());
        plan.encoder.height = av_buffersink_get_h(filter.sink());
        plan.encoder.sampleAspect = av_buffersink_get_sample_aspect_ratio(filter.sink());
        auto encoder = openVideoEncoder(plan.encoder, output_.FileName, log_);

        AVStream* stream = output.addStream();
        encoder->copyParameters(stream->codecpar);
        stream->time_base = encoder->timeBase();
        stream->avg_frame_rate = plan.encoder.frameRate;
        stream->sample_aspect_ratio = plan.encoder.sampleAspect;

        // Later frames of another size or format are filtered to the same output.
        VideoOutput fixed = plan.filter;
        fixed.width = plan.encoder.width;
        fixed.height = plan.encoder.height;
        fixed.displayAspect = av_mul_q(plan.encoder.sampleAspect.num > 0 ? plan.encoder.sampleAspect : av_make_q(1, 1),
                                       av_make_q(fixed.width, fixed.height));
        VideoInput baseInput = videoInputOf(decoder);
        auto rebuild = [fixed, baseInput, threads = codecThreads_](const AVFrame& frame) {
            VideoInput in = baseInput;
            in.width = frame.width;
            in.height = frame.height;
            in.format = AVPixelFormat(frame.format);
            in.sampleAspect = frame.sample_aspect_ratio;
            return FrameFilter::video(in, fixed, threads);
        };
        return std::make_unique<StreamPipeline>(decoder, StreamFilters{std::move(filter), rebuild, std::nullopt},
                                                std::move(encoder), stream->index, sink, &observer_, gaps_, pipelined_);
    }

    std::unique_ptr<StreamPipeline> audioPipeline(Decoder& decoder, AudioPlan& plan, OutputFile& output, PacketSink& sink)
    {
        if (decoder.context()->sample_fmt == AV_SAMPLE_FMT_NONE || decoder.context()->sample_rate <= 0)
            throw TranscodeError("Cannot decode the audio of " + quotedPath(input_.FileName) +
                                     ": no sound of it could be decoded",
                                 {FailureKind::DecodeFailed, input_.FileName});
        AudioInput in = audioInputOf(decoder);
        StreamFilters filters{FrameFilter::audio(in, plan.filter), nullptr, std::nullopt};
        av_channel_layout_uninit(&in.layout);
        auto encoder = openAudioEncoder(plan.encoder, output_.FileName, log_);
        const AudioOutput& out = plan.filter;
        filters.rebuild = [out](const AVFrame& frame) {
            AudioInput changed = audioInputOf(frame);
            FrameFilter filter = FrameFilter::audio(changed, out);
            av_channel_layout_uninit(&changed.layout);
            return filter;
        };
        if (encoder->frameSize() > 0) {
            AudioInput filtered;
            filtered.sampleRate = out.sampleRate;
            filtered.format = out.format;
            av_channel_layout_copy(&filtered.layout, &out.layout);
            filtered.timeBase = filters.first.timeBase();
            AudioOutput same = out;
            same.volume = 1.0;
            filters.regroup = FrameFilter::audio(filtered, same);
            filters.regroup->setFrameSize(encoder->frameSize());
            av_channel_layout_uninit(&filtered.layout);
        }

        AVStream* stream = output.addStream();
        encoder->copyParameters(stream->codecpar);
        stream->time_base = encoder->timeBase();
        return std::make_unique<StreamPipeline>(decoder, std::move(filters), std::move(encoder), stream->index, sink,
                                                nullptr, nullptr, pipelined_);
    }

    // After every packet written, and at least every `pollInterval` while
    // none come: passes on the log, reports progress. False on a stop
    // request.
    bool pulse(const InputFile& source, const OutputFile& output)
    {
        log_.deliver();
        if (observer_.stopRequested())
            return false;
        reportProgress(source, output, false);
        return true;
    }

    void reportProgress(const InputFile& source, const OutputFile& output, bool last)
    {
        Clock::time_point now = Clock::now();
        if (!last && now - lastReport_ < std::chrono::milliseconds(settings_.progressIntervalMs))
            return;
        lastReport_ = now;
        double seconds = std::chrono::duration<double>(now - started_).count();
        TranscodeProgress progress;
        progress.frameNumber = muxed_.videoFrames;
        progress.fps = seconds > 0 ? muxed_.videoFrames / seconds : 0;
        progress.quality = muxed_.quality;
        progress.currentSize = last ? output.finalSize() : output.bytesWritten();
        progress.totalDuration = source.progressTotalUs();
        // The encoders' last packets may reach a little past the source's end.
        progress.currentDuration = progress.totalDuration > 0 ? std::min(muxed_.endUs, progress.totalDuration)
                                                              : muxed_.endUs;
        if (muxed_.endUs > 0)
            progress.bitRate = float(progress.currentSize * 8.0 / (muxed_.endUs / 1e6) / 1000.0);
        observer_.progress(progress);
    }

    const TInputOptions& input_;
    const TOutputOptions& output_;
    OutputClaim& claim_;
    TranscodeObserver& observer_;
    const TranscodeSettings& settings_;
    TaskLog& log_;
    const bool pipelined_ = settings_.threads.pipelined;
    const int codecThreads_ = std::max(0, settings_.threads.codecThreads);
    MuxedSoFar muxed_;
    PictureGaps* gaps_ = nullptr;  // the video's, while run() runs
    std::optional<Shortfall> shortfall_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastReport_ = Clock::now();
};

// One task from claiming its output to the end; `claimOutput` makes or
// adopts the claim.
template <class ClaimOutput>
TranscodeResult runTask(const TInputOptions& input, const TOutputOptions& output, TranscodeObserver& observer,
                        const TranscodeSettings& settings, ClaimOutput claimOutput)
{
    TaskLog log(observer, settings.logLevel);
    TranscodeResult result;
    try {
        refuseOwnSource(input.FileName, output.FileName);
        Result<OutputClaim> claimed = claimOutput();
        if (!claimed)
            throw TranscodeError(claimed.failure());
        OutputClaim& claim = *claimed;
        Task task(input, output, claim, observer, settings, log);
        const Outcome outcome = task.run();
        if (outcome == Outcome::Stopped) {
            log.info("Stopped: " + quotedPath(output.FileName) + " was not written");
        } else {
            result.finished = outcome == Outcome::Finished;
            result.incomplete = outcome == Outcome::Incomplete;
            result.outputPath = claim.target().path;
            // The claim names the file by its folder's full path: "out/clip.avi"
            // given as the output is the same file, not a taken name.
            if (!sameFile(result.outputPath, output.FileName))
                log.warning("The output name " + quotedPath(output.FileName) + " was taken by another file; " +
                            quotedPath(input.FileName) + " was converted to " + quotedPath(result.outputPath));
        }
        if (const std::optional<Shortfall>& shortfall = task.shortfall(); result.incomplete && shortfall) {
            result.error = shortfall->reason;
            result.failure = {.kind = FailureKind::SourceTruncated,
                              .file = input.FileName,
                              .atUs = shortfall->reachedUs,
                              .ofUs = shortfall->statedUs > 0 ? shortfall->statedUs : -1};
        }
    } catch (const TranscodeError& error) {
        result.failed = true;
        result.error = error.what();
        result.failure = error.facts();
    } catch (const std::bad_alloc&) {
        result.failed = true;
        result.error = "Out of memory while converting " + quotedPath(input.FileName);
        result.failure.systemError = ENOMEM;
    } catch (const std::exception& error) {
        result.failed = true;
        result.error = "Cannot convert " + quotedPath(input.FileName) + ": " + error.what();
    }
    if (result.failed && result.failure.file.empty())
        result.failure.file = input.FileName;
    log.closeRepeats();
    if (result.failed)
        log.add(3, result.error);
    log.deliver();
    return result;
}

}  // namespace

TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, TranscodeObserver& observer,
                          const TranscodeSettings& settings)
{
    return runTask(input, output, observer, settings,
                   [&] { return OutputClaim::make(output.FileName, settings.overwrite, {input.FileName}); });
}

TranscodeResult transcode(const TInputOptions& input, const TOutputOptions& output, const OutputTarget& claimed,
                          TranscodeObserver& observer, const TranscodeSettings& settings)
{
    return runTask(input, output, observer, settings, [&] { return OutputClaim::adopt(claimed); });
}

}  // namespace engine

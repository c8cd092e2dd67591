#pragma once
// One source stream carried to one output stream through the decoder, the
// filters and the encoder, into a PacketSink: the muxer's queue, which every
// stream of a pipelined task shares, or the muxer itself in a lean task.
//
// A pipelined task's video runs as three stages, each on a thread of the
// task's StageGroup, joined by small queues (a few packets or frames
// each). Frames and packets move through, never copied.
//
// Sound is always the exception: decoding, resampling and encoding it is a
// few per cent of a picture's work, and handing each of its small frames
// from thread to thread costs more than the threads gain (an MP3 from a
// 10 s source took 11 % more CPU on four threads than on one). Its three
// stages run one after another on the demuxer's thread, which hands its
// packets over as it reads them; so do a lean task's video stages.

#include "engine/transcode/FrameFilter.h"
#include "engine/transcode/InputFile.h"
#include "engine/transcode/PictureGaps.h"
#include "engine/transcode/StageGroup.h"
#include "engine/transcode/StageQueue.h"
#include "engine/transcode/StreamEncoder.h"
#include "engine/transcode/Transcoder.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine::transcoding {

// A packet on its way to the muxer.
struct EncodedPacket {
    PacketPtr packet;
    int outputIndex = 0;        // the output stream
    AVRational timeBase{0, 1};  // of the packet's timestamps
    bool video = false;
};

using PacketQueue = StageQueue<PacketPtr>;
using MuxQueue = StageQueue<EncodedPacket>;

// The filters of one stream.
struct StreamFilters {
    // Makes a filter graph for the frames like the given one, to the same
    // output.
    using Factory = std::function<FrameFilter(const AVFrame& frame)>;

    FrameFilter first;  // made for the stream's first frames
    // Makes a new graph when the decoded frames change their picture size
    // or pixel format, or their sample rate, sample format or channel
    // layout, mid-stream, as the ffmpeg command line does.
    Factory rebuild;
    // Sound for an encoder that takes frames of one size: cuts the filtered
    // sound into them. A graph of its own, so that the frames of a graph
    // drained for a rebuild join those of the next without a short one
    // between.
    std::optional<FrameFilter> regroup;
};

// Where a stream's encoded packets go.
class PacketSink {
public:
    virtual ~PacketSink() = default;
    virtual void put(EncodedPacket packet) = 0;
    // The stream has sent its last packet.
    virtual void close() = 0;
};

class StreamPipeline {
public:
    // `preview` sees each decoded frame, on the decoder's thread; `gaps`
    // decides which gaps of a video are filled (video only). `threaded`:
    // video gets stages of its own.
    StreamPipeline(Decoder& decoder, StreamFilters filters, std::unique_ptr<StreamEncoder> encoder, int outputIndex,
                   PacketSink& muxed, TranscodeObserver* preview, PictureGaps* gaps, bool threaded);
    ~StreamPipeline();
    StreamPipeline(const StreamPipeline&) = delete;
    StreamPipeline& operator=(const StreamPipeline&) = delete;

    // The queue between the demuxer and the decoder, for the group to watch.
    PacketQueue& packets() { return packets_; }

    // Starts the three stages (none where they run on the demuxer's
    // thread); the encoder closes the sink after its last packet.
    void start(StageGroup& stages);

    // The demuxer's side: a packet of this stream, and the end of them.
    // Without stages of their own, the packet is decoded, filtered and
    // encoded here, on the caller's thread.
    void take(PacketPtr packet);
    void endOfInput();

private:
    void decodeStage();
    void filterStage();
    void encodeStage();

    void decode(PacketPtr packet);
    void drainDecoder();
    void receiveDecoded();
    void timeVideoFrame(AVFrame& frame);
    void timeAudioFrame(AVFrame& frame);
    bool mayFillUntil(int64_t end);
    void filter(AVFrame& frame);
    bool changesFilter(const AVFrame& frame) const;
    void drainFilter();
    void pullFiltered();
    void passOn(FramePtr& frame, AVRational timeBase);
    void encode(AVFrame& frame);
    void drainEncoder();
    void writeEncoded();

    Decoder& decoder_;
    FrameFilter filter_;
    StreamFilters::Factory rebuildFilter_;
    std::optional<FrameFilter> regroup_;
    std::unique_ptr<StreamEncoder> encoder_;
    int outputIndex_;
    PacketSink& muxed_;
    TranscodeObserver* preview_;
    PictureGaps* gaps_;
    bool isVideo_;
    bool onDemuxerThread_;  // the three stages run inline in take()

    PacketQueue packets_;
    StageQueue<FramePtr> decoded_;
    StageQueue<FramePtr> filtered_;

    // The filter stage's: what its graph was made for.
    int filterWidth_ = 0;
    int filterHeight_ = 0;
    int filterFormat_ = -1;
    int filterSampleRate_ = 0;
    AVChannelLayout filterLayout_{};
    // The decoder stage's, video: where the last picture began and how far
    // the pictures after gaps left out were moved back, in the filter's
    // time base.
    int64_t lastPicture_ = AV_NOPTS_VALUE;
    int64_t movedBack_ = 0;
    int64_t pictureStep_ = 1;  // one picture's time
    // The decoder stage's: the end of the last decoded frame, in the
    // time base of the frames' way to the filters (the video's, or the
    // sound's samples); the filter stage reads it after the last frame.
    int64_t inputEnd_ = AV_NOPTS_VALUE;
    // The decoder stage's: how long the last frame was said to last when
    // that was too long to be true and left out of inputEnd_, else 0.
    int64_t overlongUs_ = 0;
};

}  // namespace engine::transcoding

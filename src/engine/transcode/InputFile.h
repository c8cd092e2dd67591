#pragma once
// The source of a task: the demuxer, and a decoder for the best video and
// the best audio stream. Timestamps are moved so that the source starts at
// zero, as the ffmpeg command line does.
//
// Timestamps that jump are mended as the ffmpeg command line mends them:
// in formats whose timestamps may restart (MPEG-TS, MPEG-PS) a jump ahead
// of more than 10 s, or back by more than a tenth of a second (two files
// joined end to end), moves the rest of the file back in line; elsewhere a
// timestamp more than 30 hours away from where the stream should be is
// dropped, and the decoder goes on from where the stream was.
//
// A source that ends more than a second before its stated duration, that
// its demuxer says ended prematurely, or that ends inside a packet, is a
// truncated or damaged file:
// what it holds is read to its end, and its shortfall() says where it
// ended. A stated length that the file could hold only at a hundredth of
// the bit rate it has (a header that states ten hours for two seconds) is
// not believed: the file is whole, and a warning says so. A source whose
// reading fails is an error naming the file, the position and FFmpeg's
// reason.

#include "engine/TaskRecords.h"
#include "engine/media/FfmpegPtr.h"
#include "engine/transcode/TaskLog.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::transcoding {

// The ffmpeg command line's limit for a jump in the timestamps: a
// timestamp this far from where its stream is, or a frame said to last
// this long, cannot be right.
constexpr int64_t impossibleJumpUs = 30 * 3600 * int64_t(AV_TIME_BASE);

class Decoder {
public:
    // `threads`: 0 for as many as the machine has.
    Decoder(AVStream* stream, const std::string& fileName, int threads, TaskLog& log);

    AVStream* stream() const { return stream_; }
    AVCodecContext* context() const { return context_.get(); }
    const std::string& fileName() const { return fileName_; }
    TaskLog& log() const { return log_; }
    // The stream's frame rate, {0, 1} when unknown (video only).
    AVRational frameRate() const;
    // The time base of the video's frames on their way to the filters: the
    // stream's, or microseconds where the stream's ticks are coarser than
    // a millisecond (a frame rate of one frame in years).
    AVRational videoTimeBase() const;

    // Feeds one packet (nullptr: the end); a packet the decoder rejects is
    // counted and logged, not thrown.
    void send(const AVPacket* packet);
    // The next decoded frame; false when the decoder wants more input or is done.
    bool receive(AVFrame* frame);

    // Throws when the stream could not be decoded: packets came but no
    // frame, or most packets failed.
    void checkHealth() const;

private:
    void noteFailure(int err);

    AVStream* stream_;
    CodecContextPtr context_;
    std::string fileName_;
    TaskLog& log_;
    int64_t packets_ = 0;
    int64_t failedPackets_ = 0;
    int64_t frames_ = 0;
    int64_t lastPacketUs_ = 0;
    std::string firstFailure_;  // "at 00:00:01.20: reason"
};

// Where a source ends short of what it states, or ends damaged.
struct Shortfall {
    int64_t reachedUs = 0;  // how far the source goes
    int64_t statedUs = 0;   // the length it states; 0: none
    std::string reason;     // names the file, where it ends and why
};

class InputFile {
public:
    // `decoderThreads`: each decoder's; 0 for as many as the machine has.
    InputFile(const TInputOptions& options, bool wantVideo, int decoderThreads, TaskLog& log);

    const std::string& fileName() const { return fileName_; }
    AVFormatContext* context() const { return context_.get(); }
    Decoder* video() { return video_ ? &*video_ : nullptr; }
    Decoder* audio() { return audio_ ? &*audio_ : nullptr; }

    // The next packet of the video or audio stream, its timestamps moved to
    // start at zero; false at the end of the source. Throws on a read error.
    bool read(AVPacket* packet);
    // Set when the source ended short of its stated length or damaged;
    // read after the last read().
    const std::optional<Shortfall>& shortfall() const { return shortfall_; }

    // The source's duration in microseconds; 0 when unknown.
    int64_t durationUs() const { return durationUs_; }
    // The duration the file states, 0 when unknown or only guessed from
    // the bit rate (no promise of where the file ends).
    int64_t statedDurationUs() const;
    // The length to measure progress against, any thread: the stated
    // duration, or, while that is far more than the file's size can hold
    // at the bit rate read so far, the length the size holds at that rate.
    int64_t progressTotalUs() const { return progressTotalUs_.load(std::memory_order_relaxed); }
    // How far the sound has been read (mended, from the start), any
    // thread; -1 when the source has no sound being converted.
    int64_t soundReachedUs() const { return soundReachedUs_.load(std::memory_order_relaxed); }
    // The source's size in bytes; 0 when unknown.
    int64_t sizeBytes() const { return sizeBytes_; }
    // "The source '…' has no video or audio to convert" (or no audio, when
    // the output takes no video).
    const std::string& nothingToConvert() const { return nothingToConvert_; }

private:
    void noteEnd();
    void mendTimestamps(AVPacket* packet, const AVStream* stream);
    void notePosition(const AVPacket* packet, const AVStream* stream);

    std::string fileName_;
    TaskLog& log_;
    InputContextPtr context_;
    std::optional<Decoder> video_;
    std::optional<Decoder> audio_;
    int64_t startUs_ = 0;
    int64_t durationUs_ = 0;
    int64_t positionUs_ = 0;     // how far reading has got, by the mended timestamps
    int64_t rawPositionUs_ = 0;  // the same by the file's own timestamps
    int64_t sizeBytes_ = 0;
    int64_t offsetUs_ = 0;            // added to every timestamp: the start moved to zero, jumps mended
    std::vector<int64_t> nextDtsUs_;  // per stream: where its next packet should be
    std::vector<int64_t> lastDtsUs_;  // per stream: its last decoding time
    std::atomic<int64_t> progressTotalUs_{0};
    std::atomic<int64_t> soundReachedUs_{-1};
    std::optional<Shortfall> shortfall_;
    int64_t mendedPackets_ = 0;
    int64_t packetsRead_ = 0;
    bool lastPacketCut_ = false;    // the last packet read was cut short by the file's end
    std::string nothingToConvert_;  // the error for a source with nothing to convert
};

}  // namespace engine::transcoding

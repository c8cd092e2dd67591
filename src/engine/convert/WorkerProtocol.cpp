/*
 * Encodes and decodes the converter–worker line protocol. taskBlock writes the two option records
 * through the field visitors, and TaskBlockReader matches each incoming key against the same
 * visitors, so both directions share one field list. The worker's replies are built by the line
 * functions and read back by parseWorkerMessage, which rejects a line unless every field parses.
 * Text values pass through escape and unescape so that each message stays on one line; failure
 * facts follow a message as tab-separated NAME=VALUE pairs.
 */
#include "engine/convert/WorkerProtocol.h"

#include "engine/base/NumberText.h"

#include <charconv>
#include <sstream>
#include <type_traits>
#include <vector>

namespace engine::protocol {

namespace {

// Every field of the two option records, by name. `Record` may be const.
template <class Record, class Visit>
void visitInputFields(Record& r, Visit&& visit)
{
    // The order here is the order of the lines in taskBlock; the reader matches by name, so a
    // field added here is both sent and accepted.
    visit("FileName", r.FileName);
    visit("FileFormat", r.FileFormat);
    visit("TimeStart", r.TimeStart);
    visit("ProgramID", r.ProgramID);
    visit("ExtOptions", r.ExtOptions);
    visit("Tag", r.Tag);
}

template <class Record, class Visit>
void visitOutputFields(Record& r, Visit&& visit)
{
    visit("FileName", r.FileName);
    visit("FileExt", r.FileExt);
    visit("FileFormat", r.FileFormat);
    visit("VideoCodec", r.VideoCodec);
    visit("VideoPreset", r.VideoPreset);
    visit("VideoTag", r.VideoTag);
    visit("VideoFilters", r.VideoFilters);
    visit("FrameSize", r.FrameSize);
    visit("FrameRate", r.FrameRate);
    visit("FrameAspectRatio", r.FrameAspectRatio);
    visit("VideoBitrate", r.VideoBitrate);
    visit("DisableVideo", r.DisableVideo);
    visit("AudioCodec", r.AudioCodec);
    visit("AudioChannels", r.AudioChannels);
    visit("AudioSampleRate", r.AudioSampleRate);
    visit("AudioBitrate", r.AudioBitrate);
    visit("AudioVolume", r.AudioVolume);
    visit("AudioLanguage", r.AudioLanguage);
    visit("TargetType", r.TargetType);
    visit("NormType", r.NormType);
    visit("NormDefault", r.NormDefault);
    visit("TimeStart", r.TimeStart);
    visit("TimeLength", r.TimeLength);
}

template <class T>
std::string encodeValue(const T& value)
{
    // Strings are escaped but not quoted: the reader splits a line at its first '=', so a value
    // may itself hold '='.
    if constexpr (std::is_same_v<T, std::string>)
        return escape(value);
    else if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int>(value));
    else
        return std::to_string(value);
}

template <class Integer>
bool parseInteger(std::string_view text, Integer& value)
{
    // No leading blank or '+' is accepted, and the end check rejects trailing text: "12x" and ""
    // both fail, and so does a number too large for Integer.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The last value of each enumeration the records hold.
constexpr int largestValue(TOptionTargetType)
{
    // decodeValue rejects an enumeration number below 0 or above the value returned here.
    return static_cast<int>(TOptionTargetType::ttDVD);
}
constexpr int largestValue(TOptionNormType)
{
    return static_cast<int>(TOptionNormType::ntNTSC);
}

template <class T>
bool decodeValue(std::string_view text, T& value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        // unescape cannot fail, so any text is a valid string value.
        value = unescape(text);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text != "0" && text != "1")
            return false;
        value = text == "1";
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        int number = 0;
        // With largestValue 2, "2" is read, while "3", "-1" and "two" fail.
        if (!parseInteger(text, number) || number < 0 || number > largestValue(T{}))
            return false;
        value = static_cast<T>(number);
        return true;
    } else {
        return parseInteger(text, value);
    }
}

std::vector<std::string_view> splitFields(std::string_view line, size_t count)
{
    // The first count-1 fields end at a blank; the last takes the rest.
    std::vector<std::string_view> fields;
    // With count 3, "1 2 a b" gives "1", "2" and "a b", while "1 2" gives only two fields; callers
    // check the size.
    while (fields.size() + 1 < count) {
        size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            break;
        fields.push_back(line.substr(0, blank));
        line.remove_prefix(blank + 1);
    }
    fields.push_back(line);
    return fields;
}

// A failure's facts after its message: "\tkind=NAME\tfile=PATH\tat=US\tof=US
// \terrno=N\tdetail=TEXT\treason=TEXT", each text escaped.
std::string failureFields(const TaskFailure& failure)
{
    // Texts are escaped, so a raw tab in the result only ever separates fields.
    return "\tkind=" + std::string(failureKindName(failure.kind)) + "\tfile=" + escape(failure.file) +
           "\tat=" + std::to_string(failure.atUs) + "\tof=" + std::to_string(failure.ofUs) +
           "\terrno=" + std::to_string(failure.systemError) + "\tdetail=" + escape(failure.detail) +
           "\treason=" + escape(failure.reason);
}

// Fields it does not know, or whose values do not read, are left out: the
// failure is then told by what remains, and a kind it does not know is Other.
TaskFailure parseFailureFields(std::string_view fields)
{
    // Fields missing from the text keep the defaults of a new TaskFailure; a repeated key keeps
    // its last readable value.
    TaskFailure failure;
    while (!fields.empty()) {
        const size_t tab = fields.find('\t');
        const std::string_view field = fields.substr(0, tab);
        // Without a tab, the field takes the rest of the text and the loop ends.
        fields = tab == std::string_view::npos ? std::string_view() : fields.substr(tab + 1);
        const size_t equals = field.find('=');
        // A piece without '=' is skipped rather than failing the whole message.
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        int64_t number = 0;
        if (key == "kind")
            failure.kind = failureKindNamed(value);
        else if (key == "file")
            failure.file = unescape(value);
        else if (key == "detail")
            failure.detail = unescape(value);
        else if (key == "reason")
            failure.reason = unescape(value);
        else if (key == "at" && parseInteger(value, number))
            failure.atUs = number;
        else if (key == "of" && parseInteger(value, number))
            failure.ofUs = number;
        else if (key == "errno" && parseInteger(value, number) && number >= 0 && number <= 4095)
            failure.systemError = static_cast<int>(number);
    }
    return failure;
}

}  // namespace

// Each backslash is doubled, so a literal backslash followed by 'n' cannot be mistaken for an
// escaped line break: "a\n" (backslash, n) becomes "a\\n", which unescape reads back unchanged.
std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone backslash at the very end is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        // Any other escaped character stands for itself: "\q" becomes "q" and "\\" becomes one
        // backslash.
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

std::string taskBlock(const TaskRequest& request)
{
    // target.path is not sent: the reader sets it from out.FileName when it meets "start".
    std::string block;
    visitInputFields(request.input, [&](const char* name, const auto& value) {
        block += std::string("in.") + name + "=" + encodeValue(value) + "\n";
    });
    visitOutputFields(request.output, [&](const char* name, const auto& value) {
        block += std::string("out.") + name + "=" + encodeValue(value) + "\n";
    });
    // These keys are not in the record visitors, so TaskBlockReader::take checks them by name.
    block += "progressInterval=" + std::to_string(request.settings.progressIntervalMs) + "\n";
    block += "logLevel=" + std::to_string(request.settings.logLevel) + "\n";
    block += std::string("pipelined=") + (request.settings.threads.pipelined ? "1" : "0") + "\n";
    block += "codecThreads=" + std::to_string(request.settings.threads.codecThreads) + "\n";
    block += std::string("preview=") + (request.preview ? "1" : "0") + "\n";
    block += "temporary=" + escape(request.target.temporary) + "\n";
    block += std::string("replaces=") + (request.target.replaces ? "1" : "0") + "\n";
    block += std::string("hold=") + (request.hold ? "1" : "0") + "\n";
    // "start" must come last: it is what marks the block complete.
    block += "start\n";
    return block;
}

Result<void> TaskBlockReader::take(std::string_view line)
{
    if (line == "start") {
        // The output file name is read by now, because taskBlock writes every out. line before
        // "start".
        request_.target.path = request_.output.FileName;
        complete_ = true;
        return {};
    }
    // The key ends at the first '=', so keys cannot contain '=' while values can.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return Failure{"unexpected line in the task: " + std::string(line)};
    std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    bool known = false;
    bool valid = true;
    // The inner visitor copies prefix because the outer call has returned by the time the visit
    // runs; key, value, known and valid belong to take and are captured by reference.
    auto match = [&](std::string_view prefix) {
        return [&, prefix](const char* name, auto& field) {
            // The key is compared in two parts instead of building "in."+name for every field.
            // Because of !known, only the first field that matches is decoded.
            if (!known && key.size() == prefix.size() + std::char_traits<char>::length(name) &&
                key.substr(0, prefix.size()) == prefix && key.substr(prefix.size()) == name) {
                known = true;
                valid = decodeValue(value, field);
            }
        };
    };
    visitInputFields(request_.input, match("in."));
    visitOutputFields(request_.output, match("out."));
    // A record key always carries its "in." or "out." prefix, so none of these names could have
    // been matched by the visitors above.
    if (key == "progressInterval") {
        known = true;
        valid = parseInteger(value, request_.settings.progressIntervalMs);
    } else if (key == "logLevel") {
        known = true;
        // The accepted levels are 0 through 7, the same range parseWorkerMessage allows for log
        // lines.
        valid = parseInteger(value, request_.settings.logLevel) && request_.settings.logLevel >= 0 &&
                request_.settings.logLevel <= 7;
    } else if (key == "pipelined") {
        known = true;
        valid = decodeValue(value, request_.settings.threads.pipelined);
    } else if (key == "codecThreads") {
        known = true;
        // 0 is accepted; a negative count is rejected.
        valid = parseInteger(value, request_.settings.threads.codecThreads) && request_.settings.threads.codecThreads >= 0;
    } else if (key == "preview") {
        known = true;
        valid = decodeValue(value, request_.preview);
    } else if (key == "temporary") {
        known = true;
        valid = decodeValue(value, request_.target.temporary);
    } else if (key == "replaces") {
        known = true;
        valid = decodeValue(value, request_.target.replaces);
    } else if (key == "hold") {
        known = true;
        valid = decodeValue(value, request_.hold);
    }
    // A key that is not known is reported before any check of its value.
    if (!known)
        return Failure{"unknown task field: " + std::string(key)};
    if (!valid)
        return Failure{"bad value for task field " + std::string(key) + ": " + std::string(value)};
    return {};
}

std::string commandLine(Command command)
{
    // Every command ends in a line break, while parseCommand expects the line without it and needs
    // an exact match, so "stop " with a trailing blank is not a command.
    switch (command) {
    case Command::PreviewOn: return "preview 1\n";
    case Command::PreviewOff: return "preview 0\n";
    case Command::Stop: return "stop\n";
    case Command::Go: return "go\n";
    }
    // Only an integer cast to Command that names no enumerator gets here; it yields an empty
    // string, which sends nothing.
    return {};
}

std::optional<Command> parseCommand(std::string_view line)
{
    if (line == "preview 1")
        return Command::PreviewOn;
    if (line == "preview 0")
        return Command::PreviewOff;
    if (line == "stop")
        return Command::Stop;
    if (line == "go")
        return Command::Go;
    return std::nullopt;
}

std::string readyLine(int64_t monotonicNs)
{
    return "ready " + std::to_string(monotonicNs) + "\n";
}

std::string progressLine(const TranscodeProgress& p)
{
    // The seven fields are written in the order parseWorkerMessage reads them.
    return "progress " + std::to_string(p.frameNumber) + " " + fixedText(p.fps, 3) + " " + fixedText(p.quality, 3) + " " +
           fixedText(p.bitRate, 3) + " " + std::to_string(p.currentSize) + " " + std::to_string(p.currentDuration) + " " +
           std::to_string(p.totalDuration) + "\n";
}

std::string logLine(uint64_t threadId, int level, std::string_view message)
{
    // The message goes last, so it may contain blanks: the reader splits off only the first two
    // fields.
    return "log " + std::to_string(threadId) + " " + std::to_string(level) + " " + escape(message) + "\n";
}

std::string endLine(const TranscodeResult& result)
{
    // When several flags are set, finished wins over incomplete, incomplete over failed, and
    // failed over stopped.
    if (result.finished)
        return "end finished " + escape(result.outputPath) + "\n";
    if (result.incomplete)
        return "end incomplete " + escape(result.outputPath) + "\t" + escape(result.error) + failureFields(result.failure) +
               "\n";
    if (result.failed)
        return "end failed " + escape(result.error) + failureFields(result.failure) + "\n";
    // The trailing blank matters: parseWorkerMessage needs two fields after "end ", and "stopped "
    // splits into "stopped" and an empty rest.
    return "end stopped \n";
}

namespace {

// "MESSAGE[\tFACTS]" of an end line into the result's error and failure.
void readReason(std::string_view text, TranscodeResult& result)
{
    // The escaped message has no raw tab, so the first one starts the facts. Without a tab,
    // failure keeps its default values.
    const size_t tab = text.find('\t');
    result.error = unescape(text.substr(0, tab));
    if (tab != std::string_view::npos)
        result.failure = parseFailureFields(text.substr(tab + 1));
}

}  // namespace

std::optional<WorkerMessage> parseWorkerMessage(std::string_view line)
{
    WorkerMessage message;
    if (line.starts_with("progress ")) {
        // "progress " is 9 characters. The last field takes the rest of the line, so extra
        // trailing text makes the total fail to parse.
        auto f = splitFields(line.substr(9), 7);
        double fps = 0, quality = 0, bitRate = 0;
        TranscodeProgress& p = message.progress;
        if (f.size() != 7 || !parseInteger(f[0], p.frameNumber) || !parseDecimal(f[1], fps) ||
            !parseDecimal(f[2], quality) || !parseDecimal(f[3], bitRate) || !parseInteger(f[4], p.currentSize) ||
            !parseInteger(f[5], p.currentDuration) || !parseInteger(f[6], p.totalDuration))
            return std::nullopt;
        p.fps = fps;
        // quality and bitRate are kept as float, so precision beyond float is lost.
        p.quality = static_cast<float>(quality);
        p.bitRate = static_cast<float>(bitRate);
        message.kind = WorkerMessage::Kind::Progress;
        return message;
    }
    if (line.starts_with("ready ")) {
        if (!parseInteger(line.substr(6), message.readyAtNs))
            return std::nullopt;
        message.kind = WorkerMessage::Kind::Ready;
        return message;
    }
    if (line.starts_with("log ")) {
        auto f = splitFields(line.substr(4), 3);
        // Only levels 0 through 7 are accepted, as for logLevel in the task.
        if (f.size() != 3 || !parseInteger(f[0], message.threadId) || !parseInteger(f[1], message.level) ||
            message.level < 0 || message.level > 7)
            return std::nullopt;
        message.text = unescape(f[2]);
        message.kind = WorkerMessage::Kind::Log;
        return message;
    }
    if (line.starts_with("end ")) {
        auto f = splitFields(line.substr(4), 2);
        // "end stopped" without its trailing blank yields a single field and is rejected.
        if (f.size() != 2)
            return std::nullopt;
        if (f[0] == "finished") {
            message.result.finished = true;
            message.result.outputPath = unescape(f[1]);
        } else if (f[0] == "failed") {
            message.result.failed = true;
            readReason(f[1], message.result);
        } else if (f[0] == "incomplete") {
            message.result.incomplete = true;
            const size_t tab = f[1].find('\t');
            // An incomplete end must carry both a path and a message.
            if (tab == std::string_view::npos)
                return std::nullopt;
            message.result.outputPath = unescape(f[1].substr(0, tab));
            readReason(f[1].substr(tab + 1), message.result);
        } else if (f[0] != "stopped") {
            return std::nullopt;
        }
        message.kind = WorkerMessage::Kind::End;
        return message;
    }
    return std::nullopt;
}

std::optional<std::string> LineBuffer::nextLine()
{
    // Only '\n' ends a line, so a '\r' stays in the line. Bytes after the last '\n' wait in
    // pending_ until more data arrives or rest() is read.
    size_t end = pending_.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
}

}  // namespace engine::protocol

/*
 * Turns a list of SavedJob into line-based text and back. Each line is a name and its values
 * joined by tabs, with backslash, tab, newline and carriage return escaped. The text opens with a
 * header carrying the version. Each job is a "job" line with its state, followed by its source,
 * the output of a finished job, its non-empty sub-items and every output option. An "end" line
 * counting the jobs closes the text. ListReader attaches each field line to the last job read and
 * refuses the whole text, with a reason, at the first bad line, a wrong version, a missing end
 * line or a wrong count.
 */
#include "jobs/SavedJobList.h"

#include <charconv>
#include <sstream>

namespace jobs {

namespace {

using engine::TOutputOptions;

const std::string kHeader = "QuorvinXvid job list";

// The output record's fields by name, as data.
const std::pair<const char*, std::string TOutputOptions::*> kTextFields[] = {
    {"FileName", &TOutputOptions::FileName},         {"FileExt", &TOutputOptions::FileExt},
    {"FileFormat", &TOutputOptions::FileFormat},     {"VideoCodec", &TOutputOptions::VideoCodec},
    {"VideoPreset", &TOutputOptions::VideoPreset},   {"VideoTag", &TOutputOptions::VideoTag},
    {"VideoFilters", &TOutputOptions::VideoFilters}, {"FrameSize", &TOutputOptions::FrameSize},
    {"FrameRate", &TOutputOptions::FrameRate},       {"FrameAspectRatio", &TOutputOptions::FrameAspectRatio},
    {"AudioCodec", &TOutputOptions::AudioCodec},     {"AudioLanguage", &TOutputOptions::AudioLanguage},
};

const std::pair<const char*, int32_t TOutputOptions::*> kNumberFields[] = {
    {"VideoBitrate", &TOutputOptions::VideoBitrate},       {"AudioChannels", &TOutputOptions::AudioChannels},
    {"AudioSampleRate", &TOutputOptions::AudioSampleRate}, {"AudioBitrate", &TOutputOptions::AudioBitrate},
    {"AudioVolume", &TOutputOptions::AudioVolume},
};

const std::pair<const char*, int64_t TOutputOptions::*> kTimeFields[] = {
    {"TimeStart", &TOutputOptions::TimeStart},
    {"TimeLength", &TOutputOptions::TimeLength},
};

// Norm fields are stored as the enum's integer code.
const std::pair<const char*, engine::TOptionNormType TOutputOptions::*> kNormFields[] = {
    {"NormType", &TOutputOptions::NormType},
    {"NormDefault", &TOutputOptions::NormDefault},
};

// The word each state has in the file. The first entry is also nameOf's fallback.
const std::pair<const char*, SavedState> kStates[] = {
    {"waiting", SavedState::Waiting},
    {"finished", SavedState::Finished},
    {"failed", SavedState::Failed},
    {"interrupted", SavedState::Interrupted},
};

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // For example, a tab inside a value becomes a backslash and "t", so no field holds the tab
    // that separates fields or a newline that would end the line.
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end, or one followed by any other character, makes the whole
        // field invalid.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

template <class Number>
std::optional<Number> numberOf(const std::string& text)
{
    Number value{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be the number. "12x" stops early and an empty text reads nothing, so
    // both are refused. from_chars takes no leading '+' or spaces, and a value out of range is an
    // error.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

void writeLine(std::string& out, const std::string& name, const std::string& value)
{
    out += name;
    out += '\t';
    out += escaped(value);
    out += '\n';
}

void writeOptions(std::string& out, const TOutputOptions& options)
{
    for (const auto& [name, field] : kTextFields)
        writeLine(out, std::string("option\t") + name, options.*field);
    for (const auto& [name, field] : kNumberFields)
        writeLine(out, std::string("option\t") + name, std::to_string(options.*field));
    for (const auto& [name, field] : kTimeFields)
        writeLine(out, std::string("option\t") + name, std::to_string(options.*field));
    writeLine(out, "option\tDisableVideo", options.DisableVideo ? "1" : "0");
    writeLine(out, "option\tTargetType", std::to_string(static_cast<int>(options.TargetType)));
    for (const auto& [name, field] : kNormFields)
        writeLine(out, std::string("option\t") + name, std::to_string(static_cast<int>(options.*field)));
}

// Reads one "option NAME VALUE" line into `options`; false when the name
// or the value is not one of a record's.
bool readOption(TOutputOptions& options, const std::string& name, const std::string& value)
{
    for (const auto& [known, field] : kTextFields)
        if (name == known)
            return options.*field = value, true;
    for (const auto& [known, field] : kNumberFields)
        if (name == known) {
            const auto number = numberOf<int32_t>(value);
            // A value that is no int32_t leaves the field as it was and returns false.
            return number && (options.*field = *number, true);
        }
    for (const auto& [known, field] : kTimeFields)
        if (name == known) {
            const auto number = numberOf<int64_t>(value);
            return number && (options.*field = *number, true);
        }
    if (name == "DisableVideo" && (value == "0" || value == "1"))
        return options.DisableVideo = value == "1", true;
    // code is parsed once for TargetType and both norm fields. Only codes from 0 up to ttDVD, or
    // up to ntNTSC, are accepted.
    const auto code = numberOf<int>(value);
    if (name == "TargetType" && code && *code >= 0 && *code <= static_cast<int>(engine::TOptionTargetType::ttDVD))
        return options.TargetType = static_cast<engine::TOptionTargetType>(*code), true;
    for (const auto& [known, field] : kNormFields)
        if (name == known && code && *code >= 0 && *code <= static_cast<int>(engine::TOptionNormType::ntNTSC))
            return options.*field = static_cast<engine::TOptionNormType>(*code), true;
    return false;
}

const char* nameOf(SavedState state)
{
    for (const auto& [name, known] : kStates)
        if (state == known)
            return name;
    // Reached only for a state missing from kStates, which is then written as the first state's
    // name.
    return kStates[0].first;
}

// The fields of a line: its name and its values, unescaped.
std::optional<std::vector<std::string>> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Splits at every tab, so "a", tab, "b", tab gives three fields, the last one empty, and
        // an empty line gives one empty field. fields[0] therefore always exists. Each piece is
        // unescaped on its own, so an escaped tab never splits.
        auto field = unescaped(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (!field)
            return std::nullopt;
        fields.push_back(std::move(*field));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

class ListReader {
public:
    std::optional<std::vector<SavedJob>> read(const std::string& text, std::string& reason);

private:
    bool readLine(const std::vector<std::string>& fields);
    // The reason the last refused line gave; read copies it into the caller's reason.
    std::string why_;
    std::vector<SavedJob> jobs_;
    // Set once the end line is read; any line after it is refused.
    std::optional<std::size_t> endCount_;
};

bool ListReader::readLine(const std::vector<std::string>& fields)
{
    const std::string& name = fields[0];
    if (name == "job" && fields.size() == 2) {
        for (const auto& [stateName, state] : kStates)
            if (fields[1] == stateName) {
                // A job line starts a new job, and the field lines up to the next job line belong
                // to it.
                jobs_.emplace_back().state = state;
                return true;
            }
        why_ = "unknown state \"" + fields[1] + "\"";
        return false;
    }
    if (name == "end" && fields.size() == 2) {
        endCount_ = numberOf<std::size_t>(fields[1]);
        // Set ahead of time and reported only when the count fails to parse.
        why_ = "a broken end line";
        return endCount_.has_value();
    }
    // A field line before the first job line has no job to go to.
    if (jobs_.empty()) {
        why_ = "\"" + name + "\" before the first job";
        return false;
    }
    SavedJob& job = jobs_.back();
    if (name == "source" && fields.size() == 2)
        return job.source = fields[1], true;
    if (name == "output" && fields.size() == 2)
        return job.finishedOutput = fields[1], true;
    if (name == "sub" && fields.size() == 3) {
        const auto index = numberOf<int>(fields[1]);
        // An index outside the kSubItemCount cells falls through to the refusal at the bottom.
        if (index && *index >= 0 && *index < kSubItemCount)
            return job.subItems[*index] = fields[2], true;
    }
    if (name == "option" && fields.size() == 3 && readOption(job.output, fields[1], fields[2]))
        return true;
    why_ = "a line that is no field of a job: \"" + name + "\"";
    return false;
}

std::optional<std::vector<SavedJob>> ListReader::read(const std::string& text, std::string& reason)
{
    std::istringstream in(text);
    std::string line;
    // The first line must be the header and a tab; the rest of that line is the version.
    if (!std::getline(in, line) || !line.starts_with(kHeader + "\t")) {
        reason = text.empty() ? "the file is empty" : "not a saved job list";
        return std::nullopt;
    }
    const std::string version = line.substr(kHeader.size() + 1);
    if (version != std::to_string(kSavedListVersion)) {
        reason = "a list of version " + version + ", not " + std::to_string(kSavedListVersion);
        return std::nullopt;
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (endCount_) {
            reason = "line " + std::to_string(number) + ": text after the end line";
            return std::nullopt;
        }
        const auto fields = fieldsOf(line);
        if (!fields || !readLine(*fields)) {
            reason = "line " + std::to_string(number) + ": " + (fields ? why_ : "a broken escape");
            return std::nullopt;
        }
    }
    // Requiring the final newline catches a file cut off inside its end line. For example, "end",
    // tab, "12" cut to "end", tab, "1" would otherwise read as a count of 1.
    if (!endCount_ || !text.ends_with('\n')) {
        reason = "the list is cut short: no end line";
        return std::nullopt;
    }
    // The count catches a list that lost whole jobs yet still has an end line.
    if (*endCount_ != jobs_.size()) {
        reason = "the end line counts " + std::to_string(*endCount_) + " jobs, the list holds " +
                 std::to_string(jobs_.size());
        return std::nullopt;
    }
    return std::move(jobs_);
}

}  // namespace

std::string savedListText(const std::vector<SavedJob>& jobs)
{
    std::string out = kHeader + "\t" + std::to_string(kSavedListVersion) + "\n";
    for (const SavedJob& job : jobs) {
        writeLine(out, "job", nameOf(job.state));
        writeLine(out, "source", job.source);
        // The output line is written only for finished jobs, though the reader accepts it in any
        // state.
        if (job.state == SavedState::Finished)
            writeLine(out, "output", job.finishedOutput);
        for (int i = 0; i < kSubItemCount; ++i)
            if (!job.subItems[i].empty())
                writeLine(out, "sub\t" + std::to_string(i), job.subItems[i]);
        writeOptions(out, job.output);
    }
    // The end line's count lets the reader tell a complete list from one cut short after a whole
    // job.
    out += "end\t" + std::to_string(jobs.size()) + "\n";
    return out;
}

std::optional<std::vector<SavedJob>> savedListOf(const std::string& text, std::string& reason)
{
    // A fresh ListReader for each call, since a reader keeps the jobs and the end count it has
    // read.
    return ListReader().read(text, reason);
}

}  // namespace jobs

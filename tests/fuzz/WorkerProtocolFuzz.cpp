// The line protocol between the converter and its workers, from both ends:
// the converter reads what a worker writes (progress, log and end lines, in
// pieces as a pipe delivers them), a worker reads its task block and the
// commands that follow. Input: lines of either kind.
//
// Beyond not crashing: what one side reads, written again by the other
// side's writer, reads back the same; escaping keeps every text on one
// line and comes back unchanged; the line buffer loses and adds no byte.

#include "FuzzInput.h"

#include "engine/convert/WorkerProtocol.h"

#include <algorithm>

namespace protocol = engine::protocol;

namespace {

void checkEscaping(std::string_view text)
{
    const std::string escaped = protocol::escape(text);
    FUZZ_CHECK(escaped.find('\n') == std::string::npos && escaped.find('\r') == std::string::npos);
    FUZZ_CHECK(protocol::unescape(escaped) == text);
}

// A message read back from the line its writer makes of it.
std::optional<protocol::WorkerMessage> written(const protocol::WorkerMessage& message)
{
    std::string line;
    switch (message.kind) {
    case protocol::WorkerMessage::Kind::Progress: line = protocol::progressLine(message.progress); break;
    case protocol::WorkerMessage::Kind::Log: line = protocol::logLine(message.threadId, message.level, message.text); break;
    case protocol::WorkerMessage::Kind::End: line = protocol::endLine(message.result); break;
    case protocol::WorkerMessage::Kind::Ready: line = protocol::readyLine(message.readyAtNs); break;
    }
    FUZZ_CHECK(!line.empty() && line.back() == '\n');
    FUZZ_CHECK(std::count(line.begin(), line.end(), '\n') == 1);
    line.pop_back();
    return protocol::parseWorkerMessage(line);
}

void checkWorkerMessage(std::string_view line)
{
    const std::optional<protocol::WorkerMessage> message = protocol::parseWorkerMessage(line);
    if (!message)
        return;
    const std::optional<protocol::WorkerMessage> again = written(*message);
    FUZZ_CHECK(again && again->kind == message->kind);
    switch (message->kind) {
    case protocol::WorkerMessage::Kind::Progress:
        // The decimals are written with three places: a second round keeps them.
        FUZZ_CHECK(again->progress.frameNumber == message->progress.frameNumber);
        FUZZ_CHECK(again->progress.currentSize == message->progress.currentSize);
        FUZZ_CHECK(again->progress.currentDuration == message->progress.currentDuration);
        FUZZ_CHECK(again->progress.totalDuration == message->progress.totalDuration);
        if (const auto third = written(*again))
            FUZZ_CHECK(protocol::progressLine(third->progress) == protocol::progressLine(again->progress));
        else
            FUZZ_CHECK(!"a progress line written twice reads back");
        break;
    case protocol::WorkerMessage::Kind::Log:
        FUZZ_CHECK(again->threadId == message->threadId && again->level == message->level);
        FUZZ_CHECK(again->text == message->text);
        break;
    case protocol::WorkerMessage::Kind::End:
        FUZZ_CHECK(again->result.finished == message->result.finished);
        FUZZ_CHECK(again->result.failed == message->result.failed);
        FUZZ_CHECK(again->result.outputPath == message->result.outputPath);
        FUZZ_CHECK(again->result.error == message->result.error);
        break;
    case protocol::WorkerMessage::Kind::Ready: FUZZ_CHECK(again->readyAtNs == message->readyAtNs); break;
    }
}

void checkCommand(std::string_view line)
{
    if (const std::optional<protocol::Command> command = protocol::parseCommand(line))
        FUZZ_CHECK(protocol::commandLine(*command) == std::string(line) + "\n");
}

// The task block a worker reads; a complete one, written again by the
// converter's writer, reads back into the same block.
void checkTaskBlock(const std::vector<std::string>& lines)
{
    protocol::TaskBlockReader reader;
    for (const std::string& line : lines) {
        if (!reader.take(line) || reader.complete())
            break;
    }
    if (!reader.complete())
        return;
    const std::string block = protocol::taskBlock(reader.request());
    protocol::TaskBlockReader again;
    for (const std::string& line : fuzz::split(block, '\n')) {
        if (line.empty())
            break;
        FUZZ_CHECK(again.take(line));
    }
    FUZZ_CHECK(again.complete());
    FUZZ_CHECK(protocol::taskBlock(again.request()) == block);
    FUZZ_CHECK(again.request().target.path == reader.request().output.FileName);
}

// The bytes as a pipe may deliver them, in pieces whose sizes the input's
// first byte chooses.
void checkLineBuffer(std::string_view text)
{
    const size_t piece = text.empty() ? 1 : static_cast<unsigned char>(text[0]) % 17 + 1;
    protocol::LineBuffer buffer;
    std::string joined;
    for (size_t at = 0; at < text.size(); at += piece) {
        const std::string_view part = text.substr(at, piece);
        buffer.append(part.data(), part.size());
        while (std::optional<std::string> line = buffer.nextLine()) {
            FUZZ_CHECK(line->find('\n') == std::string::npos);
            joined += *line + "\n";
        }
    }
    FUZZ_CHECK(joined + buffer.rest() == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzz::textOf(data, size);
    const std::vector<std::string> lines = fuzz::split(text, '\n');
    checkEscaping(text);
    for (const std::string& line : lines) {
        checkWorkerMessage(line);
        checkCommand(line);
    }
    checkTaskBlock(lines);
    checkLineBuffer(text);
    return 0;
}

// One exchange with the echo and write-failure lines every command shares.
#include "link/codec/exchange.h"

#include "link/codec/error_texts.h"
#include "texts/texts.h"

namespace orvanta::link {

// Runs one command through the reader and adds the shared log lines on the way. The sent echo is
// logged before the write, so it is there even when the write fails. Only a failed write logs a
// line of its own; the other ways to end without an answer return nothing silently.
std::optional<Answer> exchange(Reader& reader, const Frame& frame, std::chrono::milliseconds wait,
                               bool echo, Log& log) {
    if (echo)
        log.push_back(text::say("link.echo-sent") + frame.echo);
    Transfer transfer = reader.exchange(frame.bytes, wait);
    if (transfer.status == Transfer::Status::WriteFailed) {
        log.push_back(writeFailedText());
        return std::nullopt;
    }
    if (transfer.status != Transfer::Status::Answered)
        return std::nullopt;
    auto bytes = answerFrame(std::move(transfer.answer));
    if (!bytes)
        return std::nullopt;
    // The bytes are moved into the answer, so the echo below has to read them from there.
    Answer answer(std::move(*bytes));
    if (echo) {
        std::string line = text::say("link.echo-received");
        appendHexText(line, answer.bytes());  // the digits as received
        log.push_back(std::move(line));
    }
    return answer;
}

}  // namespace orvanta::link

// The common command exchange and its result lines.
#include "pages/standard_exchange.h"

#include "link/codec/error_texts.h"
#include "link/codec/exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {

using link::kCrLf;

// The clock is read at each call, so a line carries the time it was composed, after the exchange,
// not the time of sending.
std::string stamp(Context& ctx) {
    return link::formatTime(ctx.clock());
}

// Appends to the log, so echo lines already in `outcome` are kept.
void reportNoAnswer(Context& ctx, link::Outcome& outcome) {
    outcome.verdict = link::Verdict::NoAnswer;
    outcome.log.push_back(link::noAnswerText() + stamp(ctx) + std::string(kCrLf));
}

// Bytes did arrive here, so the verdict is `Failure` and not `NoAnswer`.
void reportDamaged(Context& ctx, link::Outcome& outcome) {
    outcome.verdict = link::Verdict::Failure;
    outcome.log.push_back(link::damagedText() + stamp(ctx) + std::string(kCrLf));
}

link::Outcome standardExchange(Context& ctx, const link::Frame& frame,
                               std::chrono::milliseconds wait, const StandardTexts& texts,
                               const ExtraLines& extra) {
    link::Outcome outcome;
    outcome.log.reserve(8);  // echo lines, the result line and what `extra` adds
    // The echo lines go straight into `outcome.log`, ahead of the result line.
    auto answer = link::exchange(ctx.reader, frame, wait, ctx.echo, outcome.log);
    if (!answer) {
        reportNoAnswer(ctx, outcome);
        return outcome;
    }
    // A damaged answer reads as status "" and lands in the last branch.
    const std::string status = answer->status();
    // The verdict is not assigned on this branch; it keeps the default of `Outcome` unless `extra`
    // changes it.
    if (status == "00") {
        std::string line = texts.successText ? texts.successText(*answer)
                                             : text::say(texts.success, {texts.argument});
        line += stamp(ctx);
        if (texts.successEndsLine)
            line += kCrLf;
        outcome.log.push_back(std::move(line));
        // Runs after the success line is in the log, so the lines it adds follow that one. An
        // empty function is skipped.
        if (extra)
            extra(*answer, ctx, outcome);
    } else if (status == "01") {
        outcome.verdict = link::Verdict::Failure;
        std::string line = text::say(texts.failure, {texts.argument});
        line += stamp(ctx);
        outcome.log.push_back(std::move(line));
        outcome.log.push_back(link::falsereason(answer->code()) + std::string(kCrLf));
    } else {
        reportDamaged(ctx, outcome);
    }
    return outcome;
}

// The frame is built now, so a bad payload is refused before a job exists. The job holds copies of
// the texts and of `extra`, and the caller's own may go.
link::Result<Job> standardJob(const std::string& address, const std::string& field,
                              const std::string& payload, std::chrono::milliseconds wait,
                              const StandardTexts& texts, const ExtraLines& extra) {
    auto frame = link::readerFrame(address, payload);
    if (!frame)
        return link::Error{text::say("input.field-says", {field, frame.error()})};
    return Job([frame = std::move(*frame), wait, texts, extra](Context& ctx) {
        return standardExchange(ctx, frame, wait, texts, extra);
    });
}

// Character 9 becomes position 1 of the data text, and 11 becomes 3. A `first` below 9 returns
// early, which also keeps the unsigned subtraction from wrapping.
std::string dataChars(const link::Answer& answer, std::size_t first, std::size_t count) {
    // The data start at character 9.
    return first < 9 ? std::string() : link::textChars(answer.dataText(), first - 8, count);
}

// The handler keeps a reference to `row`, not a copy, and makes the payload afresh from the inputs
// of each call.
Command templateCommand(const std::string& group, const TemplateRow& row) {
    return Command{row.verb,
                   group,
                   row.help,
                   row.inputs,
                   row.button,
                   [&row](const Inputs& in, const std::string& address) -> link::Result<Job> {
                       // A refused input's message is passed on as it is; only a framing error
                       // gets `row.field` put with it, in `standardJob`.
                       auto payload = row.payload(in);
                       if (!payload)
                           return link::Error{payload.error()};
                       return standardJob(address, row.field, *payload, row.wait, row.texts,
                                          row.extra);
                   }};
}

}  // namespace orvanta::pages

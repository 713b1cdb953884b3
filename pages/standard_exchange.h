// The exchange nearly every button performs: send a payload, wait, decode the status into lines.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::pages {

// The ids of the texts in the catalogue, resolved in the language of the moment they are logged.
struct StandardTexts {
    std::string success;   // followed by the time stamp
    bool successEndsLine;  // and then by CR LF
    std::string failure;   // followed by the time stamp, then the falsereason line
    // When set, the text before the time stamp of the success line is read from the answer
    // ("系统地址为 : " + the address + "   ") instead of being `success`.
    std::function<std::string(const link::Answer&)> successText = {};
    // What "%1" stands for in both texts (the mode a read-mode command names).
    std::string argument = {};
};

// What a command adds after its success line, read from the answer: further log lines, and for a
// read the values it decoded (outcome.values).
using ExtraLines = std::function<void(const link::Answer&, Context&, link::Outcome&)>;

// Sends `frame` and decodes the answer:
//   nothing received:  "通讯错误，没有接收到数据..   " + time + CR LF           (NoAnswer)
//   status 00:         success + time [+ CR LF], then `extra`                  (Success)
//   status 01:         failure + time, then falsereason(code) + CR LF          (Failure)
//   any other status, or not one whole frame (link::Answer::whole()):
//                      "数据丢包，流水校验出错   " + time + CR LF             (Failure)
// `extra` sees whole answers only.
link::Outcome standardExchange(Context& ctx, const link::Frame& frame,
                               std::chrono::milliseconds wait, const StandardTexts& texts,
                               const ExtraLines& extra = {});

// The same as a prepared job: the payload text framed with `address`. A payload that would make
// a malformed frame is refused (message prefixed by `field`).
link::Result<Job> standardJob(const std::string& address, const std::string& field,
                              const std::string& payload, std::chrono::milliseconds wait,
                              const StandardTexts& texts, const ExtraLines& extra = {});

// A common-template command as a row of a page's table: the payload text its inputs make, the
// wait, the texts and what it adds after the success line.
struct TemplateRow {
    const char* verb;
    const char* button;
    const char* help;
    std::vector<Input> inputs;
    // The payload text (command byte first); a refused input gives the message box text.
    std::function<link::Result<std::string>(const Inputs&)> payload;
    const char* field;  // names the inputs in a refusal of the framed payload
    std::chrono::milliseconds wait;
    StandardTexts texts;
    ExtraLines extra;
};

// The catalogue entry of `row` in `group`; `row` must outlive it (a static table).
Command templateCommand(const std::string& group, const TemplateRow& row);

// Characters first .. first + count - 1 of an answer's text, bounded by its data: an answer too
// short for the field gives the data characters there are, never its check byte and end byte.
std::string dataChars(const link::Answer& answer, std::size_t first, std::size_t count);

// Time stamp of a log line, "hh:mm:ss AM/PM".
std::string stamp(Context& ctx);

// The lines of commands that decode answers of their own (module answers, fixed frames):
// "通讯错误，没有接收到数据..   " + time + CR LF with NoAnswer, and for an answer that is not
// whole (link::Answer::whole(), link::moduleAnswerIn()) "数据丢包，流水校验出错   " + time + CR LF
// with Failure.
void reportNoAnswer(Context& ctx, link::Outcome& outcome);
void reportDamaged(Context& ctx, link::Outcome& outcome);

}  // namespace orvanta::pages

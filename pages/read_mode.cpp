// Read modes over USB and over the serial port.
#include "pages/read_mode.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "pages/input_text.h"
#include "pages/module_serial.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;
const std::string kEnd(link::kCrLf);

std::string successText(const std::string& name) {
    return text::say("readmode.set-ok", {name});
}
std::string failureText(const std::string& name) {
    return text::say("readmode.set-failed", {name});
}

// The serial answer: the code in characters 11-12 (the first parameter byte) names the mode
// set; 8 and above are failure codes.
link::Outcome judgeSerialMode(Context& ctx, const ReadModeRow& row,
                              const link::ModuleAnswer& answer) {
    // The verdict is set only on the two failing paths; a code below 8 leaves it at the default of
    // `Outcome`.
    link::Outcome o;
    const auto parts = link::moduleFrameParts(answer);
    if (!parts || parts->params.empty()) {
        o.verdict = link::Verdict::Failure;
        o.log.push_back(link::damagedText() + stamp(ctx) + kEnd);
        return o;
    }
    const std::uint8_t code = parts->params.front();
    // The failure line names the mode that was asked for, because a failure code names none.
    if (code >= 8) {
        o.verdict = link::Verdict::Failure;
        o.log.push_back(failureText(text::say(row.logName)) + stamp(ctx));
        o.log.push_back(link::falsereason(answer.firstParam()) + kEnd);
        return o;
    }
    // The name follows the code answered; 03 is the TID or the storage-sector mode, as asked.
    // The log names it by its caption; the value by its command-line word.
    std::string name;
    std::string word;
    // The sector row's -1 equals no code, so 03 finds the TID row here and is settled below. Codes
    // 04 to 07 match no row and leave both strings empty.
    for (const ReadModeRow& r : readModeRows()) {
        if (r.serialMode == code) {
            name = text::say(r.logName);
            word = r.name;
        }
    }
    // Asked for sector and answered 03, the loop has picked "tid" and this puts "sector" in its
    // place. Asked for single and answered 03, both strings are emptied, since the answer alone
    // cannot tell the two modes apart.
    if (code == 0x03) {
        const bool tidOrSector = row.serialMode < 0 || row.serialMode == 0x03;
        name = tidOrSector ? text::say(row.logName) : "";
        word = tidOrSector ? row.name : "";
    }
    o.log.push_back(successText(name) + stamp(ctx));
    o.values.emplace_back("mode", word);
    return o;
}

// Returns null with `error` filled for an unknown mode; for a known one `error` is left untouched.
ReadModeRow const* modeOrError(const std::string& mode, std::string& error) {
    const ReadModeRow* row = findReadMode(mode);
    if (!row)
        error = refusal(fieldName("mode", "读卡模式"), mode, text::say("refuse.read-mode")).message;
    return row;
}

// The values are matched to the members of `SectorInputs` by position, so this order has to follow
// the struct's.
SectorInputs sectorInputs(const Inputs& in) {
    return {inputText(in, "bank"), inputText(in, "password"), inputText(in, "start"),
            inputText(in, "length")};
}

// Both commands take the same input names and defaults and differ only in the controls they point
// to, which lets `sectorInputs` serve both.
std::vector<Input> modeInputs(bool serial) {
    const SectorEdits& e = serial ? kSerialSectorEdits : kUsbSectorEdits;
    Input password{"password", "00 00 00 00", "sector mode: access password, 4 bytes", e.password};
    password.profileVariable = "READ_MODE_PASSWORD";
    return {
        {"mode", "single", "single, passive, multi, tid or sector",
         serial ? "GroupBox4" : "GroupBox36"},
        {"bank", "03", "sector mode: memory bank, 1 byte", e.bank},
        password,
        {"start", "00", "sector mode: start address, 1 byte", e.start},
        {"length", "08", "sector mode: length, 1 byte", e.length},
    };
}

}  // namespace

// The table is built on the first call and never changes afterwards, so pointers to its rows stay
// valid; `findReadMode` hands them out and the serial job keeps one. The USB and serial numbers do
// not run in step: passive is 0f02 over USB but mode byte 00 on the serial port.
const std::vector<ReadModeRow>& readModeRows() {
    static const std::vector<ReadModeRow> rows{
        {"single", "RadioButton30", "RadioButton39", "0f01", 0x01, "readmode.single.caption",
         "readmode.single.name"},
        {"passive", "RadioButton31", "RadioButton40", "0f02", 0x00, "readmode.passive.caption",
         "readmode.passive.name"},
        {"multi", "RadioButton32", "RadioButton41", "0f03", 0x02, "readmode.multi.caption",
         "readmode.multi.name"},
        {"tid", "RadioButton33", "RadioButton42", "0f04", 0x03, "readmode.tid.caption",
         "readmode.tid.name"},
        {"sector", "RadioButton36", "RadioButton43", "", -1, "readmode.sector.caption",
         "readmode.sector.name"},
    };
    return rows;
}

// The match is exact, case included. Null means that no row has the name.
const ReadModeRow* findReadMode(const std::string& mode) {
    for (const ReadModeRow& r : readModeRows()) {
        if (mode == r.name || mode == r.usbRadio || mode == r.serialRadio)
            return &r;
    }
    return nullptr;
}

// Joins the fields in table order, 1 + 4 + 1 + 1 = 7 bytes, and stops at the first one refused.
// The defaults give 03 00 00 00 00 00 08.
link::Result<link::Bytes> sectorBytes(const SectorInputs& in, const SectorEdits&) {
    link::Bytes out;
    struct Field {
        const std::string* text;
        const char* input;
        const char* caption;
        std::size_t bytes;
    };
    const Field fields[] = {
        {&in.bank, "bank", "扇区", 1},
        {&in.password, "password", "密码", 4},
        {&in.start, "start", "地址", 1},
        {&in.length, "length", "长度", 1},
    };
    for (const Field& f : fields) {
        // The access password's refusal never repeats it.
        const std::string name = fieldName(f.input, f.caption);
        // The addresses are compared, not the texts, so another field that happens to hold the
        // same characters as the password is still treated as an ordinary one.
        auto digits = f.text == &in.password ? secretHexField(*f.text, name, f.bytes)
                                             : hexField(*f.text, name, f.bytes);
        if (!digits)
            return link::Error{digits.error()};
        const link::Bytes bytes = link::pairsToBytes(*digits);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Inputs are checked and the frame is built here, so a refusal comes back before a job exists and
// nothing has been sent.
link::Result<Job> prepareReadMode(const std::string& mode, const SectorInputs& sector,
                                  const std::string& address) {
    std::string error;
    const ReadModeRow* row = modeOrError(mode, error);
    if (!row)
        return link::Error{error};
    // The mode's name is resolved now, while the job is prepared; the success and failure texts
    // stay ids until their line is written.
    const StandardTexts texts{
        "readmode.set-ok", false, "readmode.set-failed", {}, text::say(row->logName)};
    // An empty payload marks the sector row, whose bytes have to be made from the inputs; the
    // other rows carry their whole payload in the table.
    if (*row->usbPayload != '\0')
        return standardJob(address, "读卡模式", row->usbPayload, 300ms, texts);
    auto bytes = sectorBytes(sector, kUsbSectorEdits);
    if (!bytes)
        return link::Error{bytes.error()};
    auto frame = link::readerFrame(address, "BC" + link::bytesToHexText(*bytes));
    if (!frame)
        return link::Error{"读卡模式：" + frame.error()};
    // The echo stops before the access password: AA, address, length, BC, bank.
    frame->echo = frame->echo.substr(0, 10) + link::secretLeftOut();
    // The job owns its frame and texts, so it can run after the inputs are gone; the context
    // arrives only when it runs.
    return Job([frame = std::move(*frame), texts](Context& ctx) {
        return standardExchange(ctx, frame, 300ms, texts);
    });
}

link::Result<Job> prepareSerialReadMode(const std::string& mode, const SectorInputs& sector) {
    std::string error;
    const ReadModeRow* row = modeOrError(mode, error);
    if (!row)
        return link::Error{error};
    link::Bytes frame;
    std::string line;
    // Zero is a real mode byte (passive), so the test is for 0 and above; only the sector row's -1
    // goes to the other branch.
    if (row->serialMode >= 0) {
        frame = *link::moduleFrame(link::module_command::kReadMode,
                                   {static_cast<std::uint8_t>(row->serialMode)});
    } else {
        auto bytes = sectorBytes(sector, kSerialSectorEdits);
        if (!bytes)
            return link::Error{bytes.error()};
        frame = *link::moduleFrame(link::module_command::kStorageMode, *bytes);
        // The frame as composed goes to the log, its access password (and the checksum over it)
        // left out.
        line = "BB 00 C9 00 07 " + sector.bank + "********" + sector.start + sector.length + "**7E";
    }
    // `row` may be captured as a pointer because it points into the static table; the frame and
    // the line are copied.
    return Job([row, frame, line](Context& ctx) {
        link::Outcome o;
        // Only the sector mode has composed a line. With the default bank, start and length typed
        // as 03, 00 and 08 it reads "BB 00 C9 00 07 03********0008**7E".
        if (!line.empty())
            o.log.push_back(line);
        // Without an answer there is nothing to judge, and `o` goes back as the exchange left it.
        const auto answer = serialModuleExchange(ctx, frame, o);
        if (!answer)
            return o;
        link::Outcome judged = judgeSerialMode(ctx, *row, *answer);
        // The judged lines are appended, not assigned, so that what `o` already logged stays ahead
        // of them.
        o.log.insert(o.log.end(), judged.log.begin(), judged.log.end());
        o.verdict = judged.verdict;
        o.values = std::move(judged.values);
        return o;
    });
}

// The serial handler ignores the address it is given, because module frames on the serial port
// carry none.
void addReadModeCommands(std::vector<Command>& commands) {
    const std::string group = "group.read-mode";
    commands.push_back(
        Command{"read-mode", group, "set the reader's read mode over USB (0F 01..04, BC + sector)",
                modeInputs(false), "Button69", [](const Inputs& in, const std::string& address) {
                    return prepareReadMode(inputText(in, "mode"), sectorInputs(in), address);
                }});
    commands.push_back(
        Command{"serial-read-mode", group,
                "set the read mode over the serial port (module C1 + mode, C9 + sector)",
                modeInputs(true), "Button75", [](const Inputs& in, const std::string&) {
                    return prepareSerialReadMode(inputText(in, "mode"), sectorInputs(in));
                }});
}

}  // namespace orvanta::pages

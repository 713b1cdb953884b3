// Ultralight cards: serial number, halt, page read and page write, as rows of the common template.
#include "pages/hf_ultralight.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

// Closes the last line that serialLine and pageLines push. The page data line goes without it,
// because the card number line still follows.
const std::string kEnd(link::kCrLf);

// The three radio pairs, each the request mode of one command.
struct ModePair {
    // The group names the mode input's control. The two button names serve twice, in the help text
    // and as accepted values, so what the help offers is what modeOf takes.
    const char* group;
    const char* idle;
    const char* all;
};
// The names differ between the pairs, and a command accepts the names of its own pair alone:
// "Ulii" gives 00 for ul-read but is refused for ul-serial. The words "idle" and "all" work for
// all three.
constexpr ModePair kSerialMode{"GroupBox23", "Uli", "Ula"};
constexpr ModePair kReadMode{"GroupBox24", "Ulii", "Ulaa"};
constexpr ModePair kWriteMode{"GroupBox25", "Uliii", "Ulaaa"};

// The default "idle" is one of the words requestModeByte turns into "00", so the default needs no
// special case.
Input modeInput(const ModePair& pair) {
    return {"mode", "idle",
            std::string("request mode: idle (") + pair.idle + ") or all (" + pair.all + ")",
            pair.group};
}

// Looks up the input under the name "mode", the same name modeInput declares. The two must change
// together.
link::Result<std::string> modeOf(const Inputs& in, const ModePair& pair) {
    return requestModeByte(inputText(in, "mode"), pair.idle, pair.all,
                           fieldName("mode", "请求模式"));
}

// Answer data after status 00 (1-based characters of the answer text):
//   E3 serial, E1 write:  9-22 card serial number (7 bytes)
//   E0 read:              9-40 four pages (16 bytes) | 41-54 card serial number (7 bytes)
// A short answer shows the data there are, never its check byte and end byte.
void serialLine(const link::Answer& answer, Context&, link::Outcome& outcome) {
    // 14 characters are the 7 serial bytes at two digits each, so the range ends at character 22.
    const std::string serial = dataChars(answer, 9, 14);
    outcome.log.push_back(text::say("ul.serial") + serial + kEnd);
    // The value holds the bare digits, while the log line adds its caption and line end.
    outcome.values.emplace_back("serial_number", serial);
}

void pageLines(const link::Answer& answer, Context&, link::Outcome& outcome) {
    // 32 characters from 9 end at character 40, which is why the serial number is taken from 41. A
    // change to either length moves the next start.
    const std::string data = dataChars(answer, 9, 32);
    const std::string serial = dataChars(answer, 41, 14);
    outcome.log.push_back(text::say("ul.page-data") + data);
    outcome.log.push_back(text::say("ul.card-id") + serial + kEnd);
    outcome.values.emplace_back("page_data", data);
    outcome.values.emplace_back("serial_number", serial);
}

// Built on the first call and kept until the program ends, so references to its rows stay valid.
// The lambdas in the rows run later, when a command is prepared, and give either the payload text
// or a refusal.
const std::vector<TemplateRow>& rows() {
    static const std::vector<TemplateRow> table{
        {"ul-serial",
         "Button55",
         "read the Ultralight card's serial number (E3)",
         {modeInput(kSerialMode)},
         [](const Inputs& in) -> link::Result<std::string> {
             auto mode = modeOf(in, kSerialMode);
             if (!mode)
                 return mode;
             // Command byte, then mode byte: "E300" for idle, "E301" for all.
             return "E3" + *mode;
         },
         "读卡号",
         300ms,
         {"ul.serial-ok", false, "ul.serial-failed"},
         serialLine},
        {"ul-halt",
         "Button17",
         "halt the card (06)",
         {},
         [](const Inputs&) -> link::Result<std::string> { return std::string("06"); },
         "Halt",
         300ms,
         {"ul.halt-ok", true, "ul.halt-failed"},
         {}},
        {"ul-read",
         "Button18",
         "read four pages from a page (E0)",
         {modeInput(kReadMode), {"page", "00", "first page, 00 to 15", "ListBox1"}},
         [](const Inputs& in) -> link::Result<std::string> {
             auto mode = modeOf(in, kReadMode);
             // The mode is checked before the page, so when both are wrong the refusal names the
             // mode.
             if (!mode)
                 return mode;
             auto page = ultralightPageByte(inputText(in, "page"), fieldName("page", "扇区"));
             if (!page)
                 return page;
             // With mode "all" and page "10" the payload is "E0010A": the page is chosen in
             // decimal and sent in hexadecimal.
             return "E0" + *mode + *page;
         },
         "读卡",
         800ms,
         {"ul.read-ok", false, "ul.read-failed"},
         pageLines},
        {"ul-write",
         "Button54",
         "write four bytes to a page (E1)",
         {modeInput(kWriteMode),
          {"page", "04", "page to write, 00 to 15", "ListBox2"},
          {"data", "00 00 00 00", "data as hexadecimal digit pairs (one page: 4 bytes)", "Edit56"}},
         [](const Inputs& in) -> link::Result<std::string> {
             auto mode = modeOf(in, kWriteMode);
             if (!mode)
                 return mode;
             auto page = ultralightPageByte(inputText(in, "page"), fieldName("page", "扇区"));
             if (!page)
                 return page;
             // E1, mode, 01 (one page), page, the data's digits as typed; the reader judges
             // their length.
             auto data = hexField(inputText(in, "data"), fieldName("data", "写卡数据"));
             // hexField refuses empty data, foreign characters and an odd digit count, so whatever
             // reaches the payload is whole bytes.
             if (!data)
                 return data;
             // With the defaults this gives "E1" "00" "01" "04" "00000000". The order is fixed by
             // the command, not by the order of the inputs in the row.
             return "E1" + *mode + "01" + *page + *data;
         },
         "写卡数据",
         500ms,
         {"ul.write-ok", false, "ul.write-failed"},
         serialLine},
    };
    return table;
}

}  // namespace

link::Result<std::string> requestModeByte(const std::string& text, const std::string& idleRadio,
                                          const std::string& allRadio, const std::string& field) {
    // The comparison is exact and case counts: "idle" and "Idle" pass, "IDLE" is refused.
    if (text == idleRadio || text == "idle" || text == "Idle" || text == "0" || text == "00")
        return std::string("00");
    if (text == allRadio || text == "all" || text == "All" || text == "1" || text == "01")
        return std::string("01");
    return refusal(field, text, text::say("refuse.request-mode"));
}

const std::vector<std::string>& ultralightPageItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> all;
        // Items below 10 get a leading zero, giving "00", "09", "10" and "15". They are decimal
        // numbers, although the byte sent is hexadecimal.
        for (int page = 0; page < 16; ++page)
            all.push_back((page < 10 ? "0" : "") + std::to_string(page));
        return all;
    }();
    return items;
}

link::Result<std::string> ultralightPageByte(const std::string& item, const std::string& field) {
    const auto page = link::toolkitInt(item);
    // The missing value is tested first because the range tests read through it. The range must
    // hold before the cast to one byte below, which would wrap a larger number.
    if (!page || *page < 0 || *page > 15)
        return refusal(field, item, text::say("refuse.ultralight-page"));
    return link::byteHex(static_cast<std::uint8_t>(*page));
}

void addUltralightCommands(std::vector<Command>& commands) {
    // Commands are added in table order. Each row is taken by reference from the static table, not
    // from a temporary copy.
    for (const TemplateRow& row : rows())
        commands.push_back(templateCommand("group.ultralight", row));
}

}  // namespace orvanta::pages

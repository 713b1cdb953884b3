// ISO 15693 vicinity cards: the page's eleven commands as catalogue entries.
#include "pages/hf_vicinity.h"

#include "link/codec/epc_step.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

// Closes the inventory's lines, and is the whole addition of commands whose answer carries nothing
// to show.
constexpr const char* kCrLine = "\r";  // a line holding a single carriage return
constexpr const char* kCrLf = "\r\n";
constexpr std::size_t kRecordChars = 20;  // one inventory record: flags, DSFID, UID (10 bytes)
// The 8 UID bytes as digits. They start 4 characters into a record, after flags and DSFID, and 4 +
// 16 fills the 20 characters of kRecordChars.
constexpr std::size_t kUidChars = 16;

// The field named by its label text without the trailing blanks: "起始块".
std::string fieldOf(const VicinityField& field) {
    // The label texts carry blanks at the end that would look odd inside a refusal. The test for
    // an empty text comes first, since back() needs at least one character.
    std::string text(field.text);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return fieldName(field.input, text);
}

// The bytes a field's place in the payload holds: the UID 8, the data as many as typed, every
// other field one.
std::size_t fieldBytes(const VicinityField& field) {
    const std::string input = field.input;
    // The 0 tells hexField not to compare the byte count, so data may be any number of whole
    // bytes. For a one-byte field "05" passes, "5" is refused as odd and "0105" for its count.
    return input == "uid" ? 8 : input == "data" ? 0 : 1;
}

VicinityField flagList(const char* control, const char* fallback, const char* label) {
    // The three arguments that vary are the control, the item chosen by default and the label. The
    // input name "flag" is the same for all rows, and vicinityPayload reads it through the row.
    return {"flag", control,      fallback,
            label,  "标志位    ", "TI, Philips, uid or Other; uid sends the card's UID"};
}

// The UID as people type it, most significant byte first, from the UID as the card sends it.
std::string typedUid(const std::string& sent) {
    // hexDigits reduces the text cdate returns to its digits, so the value can be given back as a
    // UID input as it is.
    return link::hexDigits(link::cdate(sent));
}

// Lines of the block read and the security status: the answer's flag byte, then its data
// (`dataText` names the line's text in the catalogue).
void flagAndData(const link::Answer& answer, link::Outcome& outcome, const char* dataText,
                 const char* dataValue) {
    // The flag byte takes characters 9 and 10, so the data starts at 11. The data has no fixed
    // length here, because it depends on how many blocks were asked for.
    const std::string flags = answer.dataChars(9, 2);
    const std::string data = answer.charsToCheck(11);
    outcome.log.push_back(text::say("iso15693.flags-is") + flags);
    outcome.log.push_back(text::say(dataText) + data + kCrLf);
    outcome.values.emplace_back("flags", flags);
    // The caller chooses the name of the value, so block data and security status stay apart
    // although they are read the same way.
    outcome.values.emplace_back(dataValue, data);
}

// System information, at fixed positions whatever the information flags say:
//   9-10 flags | 11-12 info flags | 13-28 UID as sent | 29-30 DSFID | 31-32 AFI | 33.. the rest
void systemInfo(const link::Answer& answer, link::Outcome& outcome) {
    // One row per field of fixed length: the caption's key, the value's name, and the place as a
    // 1-based first character with a count.
    struct Line {
        const char* text;
        const char* value;
        std::size_t first, count;
        bool uid;  // the value names the card the way UID fields take it; the line shows it as
                   // received
    };
    // The fields lie end to end: 9 + 2 = 11, 11 + 2 = 13, 13 + 16 = 29, 29 + 2 = 31, 31 + 2 = 33.
    // Changing one length moves the starts after it and the 33 used below.
    static const Line lines[] = {
        {"iso15693.info.flags", "flags", 9, 2, false},
        {"iso15693.info.info-flags", "info_flags", 11, 2, false},
        {"iso15693.info.uid", "uid", 13, 16, true},
        {"iso15693.info.dsfid", "dsfid", 29, 2, false},
        {"iso15693.info.afi", "afi", 31, 2, false},
    };
    for (const Line& line : lines) {
        const std::string field = answer.dataChars(line.first, line.count);
        outcome.log.push_back(text::say(line.text) + field);
        // The UID alone is converted for its value, so it can be passed on to another command. The
        // other fields are stored as received.
        outcome.values.emplace_back(line.value, line.uid ? typedUid(field) : field);
    }
    const std::string other = answer.charsToCheck(33);
    outcome.log.push_back(text::say("iso15693.info.other") + other + kCrLf);
    outcome.values.emplace_back("other", other);
}

}  // namespace

const std::vector<FlagItem>& flagItems() {
    // The uid item uses kAddressedFlag rather than its own "22", because vicinityPayload compares
    // against that constant to decide whether the UID is sent.
    static const std::vector<FlagItem> items{
        {"TI", "42"}, {"Philips", "02"}, {"uid", kAddressedFlag}, {"Other", "52"}};
    return items;
}

link::Result<std::string> flagByte(const std::string& item, const std::string& field) {
    // The item must match exactly, including case: "uid" gives 22, "UID" is refused. The flag
    // digits themselves are not accepted as items.
    for (const FlagItem& f : flagItems()) {
        if (item == f.item)
            return std::string(f.flag);
    }
    return refusal(field, item, text::say("refuse.vicinity-flag"));
}

namespace {

constexpr const char* kUidHelp = "card UID, most significant byte first (sent with flag uid)";

// Reading, writing and locking blocks.
std::vector<VicinityRow> blockRows() {
    // The order of the fields is the order of the payload bytes. With its defaults the write row
    // gives "12" "42" "05" "01" "11223344". With flag uid the 8 UID bytes go between the count and
    // the data, so the uid field must stay ahead of the data field.
    return {
        {"iso15693-read",
         "Button38",
         "卡片读",
         "11",
         flagList("ComboBox10", "Philips", "Label97"),
         {{"first", "Edit14", "01", "Label98", "起始块  ", "first block (hexadecimal)"},
          {"count", "Edit13", "05", "Label41", "块数量  ", "number of blocks (hexadecimal)"},
          {"uid", "Edit55", "", "Label103", "卡的uid信息    ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::Blocks,
         "typeb.ok",
         "ul.read-failed",
         "CheckBox6",
         "连续读     ",
         "read blocks (11)"},
        {"iso15693-write",
         "Button39",
         "卡片写",
         "12",
         flagList("ComboBox11", "TI", "Label40"),
         {{"first", "Edit48", "05", "Label100", "起始块  ", "first block (hexadecimal)"},
          {"count", "Edit49", "01", "Label101", "块数量  ", "number of blocks (hexadecimal)"},
          {"uid", "Edit50", "", "Label102", "卡uid  ", kUidHelp},
          {"data", "Edit16", "11 22 33 44", "Label45", "要写的数据    ",
           "data to write, 4 bytes per block"}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::None,
         "ul.write-ok",
         "iso15693.write-failed",
         "CheckBox7",
         "连续写   ",
         "write blocks (12)"},
        {"iso15693-lock",
         "Button40",
         "锁定块",
         "13",
         flagList("ComboBox12", "Philips", "Label42"),
         {{"block", "Edit18", "05", "Label47", "要锁的块号           ",
           "block to lock (hexadecimal); no UID is sent with any flag"}},
         nullptr,
         UidRule::Addressed,
         VicinityAnswer::None,
         "iso15693.lock-ok",
         "iso15693.lock-failed",
         nullptr,
         nullptr,
         "lock a block (13)"},
    };
}

// Selecting a card by its UID.
std::vector<VicinityRow> selectRows() {
    // UidRule::Always sends the UID even when the flag is not 22. The UID has an empty default,
    // which hexField refuses, so no select command is prepared until one is given.
    return {
        {"iso15693-select",
         "Button42",
         "选择卡",
         "15",
         flagList("ComboBox13", "uid", "Label46"),
         {{"uid", "Edit19", "", "Label43", "卡的uid信息  ",
           "card UID, most significant byte first (sent with every flag)"}},
         "uid",
         UidRule::Always,
         VicinityAnswer::None,
         "iso15693.select-ok",
         "iso15693.select-failed",
         nullptr,
         nullptr,
         "select a card (15)"},
    };
}

// The AFI and the DSFID: written, locked.
std::vector<VicinityRow> afiDsfidRows() {
    // With flag Philips the UID is left out, so the defaults give "170206" for writing the AFI and
    // just "1802" for locking it. With flag uid the UID follows the value byte, or the flag byte
    // where there is no value.
    return {
        {"iso15693-write-afi",
         "Button44",
         "写AFI",
         "17",
         flagList("ComboBox14", "Philips", "Label48"),
         {{"afi", "Edit15", "06", "Label51", "AFI", "AFI value (hexadecimal)"},
          {"uid", "Edit28", "", "Label52", "卡uid  ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::None,
         "iso15693.write-afi-ok",
         "iso15693.write-afi-failed",
         nullptr,
         nullptr,
         "write the AFI (17)"},
        {"iso15693-lock-afi",
         "Button45",
         "锁定AFI",
         "18",
         flagList("ComboBox15", "Philips", "Label49"),
         {{"uid", "Edit32", "", "Label66", "卡的uid信息  ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::None,
         "iso15693.lock-afi-ok",
         "iso15693.lock-afi-failed",
         nullptr,
         nullptr,
         "lock the AFI (18)"},
        {"iso15693-write-dsfid",
         "Button46",
         "写DSFID",
         "19",
         flagList("ComboBox16", "Philips", "Label50"),
         {{"dsfid", "Edit17", "08", "Label59", "DSFID", "DSFID value (hexadecimal)"},
          {"uid", "Edit36", "", "Label82", "卡uid  ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::None,
         "iso15693.write-dsfid-ok",
         "iso15693.write-dsfid-failed",
         nullptr,
         nullptr,
         "write the DSFID (19)"},
        {"iso15693-lock-dsfid",
         "Button47",
         "锁定DSFID",
         "1A",
         flagList("ComboBox17", "Philips", "Label53"),
         {{"uid", "Edit38", "", "Label89", "卡的uid信息  ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::None,
         "iso15693.lock-dsfid-ok",
         "iso15693.lock-dsfid-failed",
         nullptr,
         nullptr,
         "lock the DSFID (1A)"},
    };
}

// The card's system information and its blocks' security status.
std::vector<VicinityRow> infoRows() {
    // The defaults give "1B02" for the system information and "1C020005" for the security status
    // of five blocks from block 00. The last uid field has no label object, but its text is set,
    // and the text is what fieldOf needs.
    return {
        {"iso15693-system-info",
         "Button48",
         "系统信息",
         "1B",
         flagList("ComboBox18", "Philips", "Label54"),
         {{"uid", "Edit41", "", "Label91", "卡的uid信息  ", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::SystemInfo,
         "typeb.ok",
         "typeb.failed",
         nullptr,
         nullptr,
         "read the system information (1B)"},
        {"iso15693-security",
         "Button49",
         "块安全位",
         "1C",
         flagList("ComboBox19", "Philips", "Label55"),
         {{"first", "Edit21", "00", "Label94", "起始块号  ", "first block (hexadecimal)"},
          {"count", "Edit20", "05", "Label69", "数据长度  ", "number of blocks (hexadecimal)"},
          {"uid", "Edit43", "", nullptr, "卡uid", kUidHelp}},
         "uid",
         UidRule::Addressed,
         VicinityAnswer::Security,
         "typeb.ok",
         "iso15693.security-failed",
         nullptr,
         nullptr,
         "read the blocks' security status (1C)"},
    };
}

}  // namespace

const std::vector<VicinityRow>& vicinityRows() {
    // Built once and never changed afterwards. The commands made by addVicinityCommands keep
    // references to these rows, so the list must outlive them and must not be rebuilt or grown.
    static const std::vector<VicinityRow> rows = [] {
        std::vector<VicinityRow> all;
        // The order of the families sets the order of the commands in the catalogue: three block
        // rows, one select row, four for AFI and DSFID, two for information.
        for (auto family : {blockRows, selectRows, afiDsfidRows, infoRows}) {
            auto part = family();
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return rows;
}

link::Result<std::string> vicinityPayload(const VicinityRow& row, const Inputs& inputs) {
    // The flag is resolved before any field, because it decides whether the UID field is read at
    // all. A wrong flag is therefore refused ahead of a wrong field.
    auto flag = flagByte(inputText(inputs, row.flag.input), fieldOf(row.flag));
    if (!flag)
        return link::Error{flag.error()};
    // For a read of 5 blocks from block 01, Philips gives "11020105". With flag uid it is
    // "11220105" and 16 UID digits, 12 bytes in all.
    const bool withUid = row.uidRule == UidRule::Always || *flag == kAddressedFlag;
    std::string payload = std::string(row.command) + *flag;
    for (const VicinityField& field : row.fields) {
        // The skip comes before the check of the digits, so an empty or half-typed UID does not
        // stop a command that will not send it. The null test comes first because a std::string
        // cannot be made from a null pointer, and the lock row has no UID input.
        if (row.uidInput != nullptr && field.input == std::string(row.uidInput) && !withUid)
            continue;
        // The digits as typed (the echo shows them so).
        auto digits = hexField(inputText(inputs, field.input), fieldOf(field), fieldBytes(field));
        // The first bad field ends the work, and the refusal names it. No partial payload is
        // returned.
        if (!digits)
            return link::Error{digits.error()};
        payload += *digits;
    }
    return payload;
}

void inventoryLines(const link::Answer& answer, link::Outcome& outcome) {
    // 9-10 count | from 11, per card: flags | DSFID | UID as sent (8 bytes) | check | BB
    const std::string count = answer.dataChars(9, 2);
    // All records together, from character 11 on. The loop below cuts them apart.
    const std::string data = answer.charsToCheck(11);
    outcome.log.push_back(text::say("iso15693.count-is") + count);
    outcome.log.push_back(text::say("iso15693.data-is") + data);
    outcome.values.emplace_back("count", count);
    // The listing follows the data, not the count; a record cut short has no UID to show.
    const std::size_t cards = data.size() / kRecordChars;
    // Whole division drops a record that is cut short: 45 characters give 2 cards and leave 5
    // over. No data at all gives no card lines and no complaint about the length.
    for (std::size_t k = 0; k < cards; ++k) {
        // The 4 skips the record's flags and DSFID. For the second card, k = 1, the UID starts at
        // offset 24 and ends at 39.
        const std::string uid = data.substr(k * kRecordChars + 4, kUidChars);
        // Cards are numbered from 1 in the log, while k starts at 0.
        outcome.log.push_back(text::say("iso15693.card-n", {std::to_string(k + 1)}) +
                              link::cdate(uid));
        // Every card adds an entry under the same name, so a reader of the values must expect
        // "uid" several times, in the order of the answer.
        outcome.values.emplace_back("uid", typedUid(uid));
    }
    // Reported after the whole records, so the cards that could be read are still listed.
    if (data.size() % kRecordChars != 0)
        outcome.log.push_back(text::say("iso15693.bad-length"));
    outcome.log.push_back(kCrLine);
}

void vicinityLines(VicinityAnswer kind, const link::Answer& answer, link::Outcome& outcome) {
    // There is no default branch: a new kind of answer needs its own case here, or its commands
    // add no lines after the success line.
    switch (kind) {
        case VicinityAnswer::None:
            outcome.log.push_back(kCrLine);
            break;
        case VicinityAnswer::Blocks:
            flagAndData(answer, outcome, "iso15693.blocks-are", "block_data");
            break;
        case VicinityAnswer::SystemInfo:
            systemInfo(answer, outcome);
            break;
        case VicinityAnswer::Security:
            flagAndData(answer, outcome, "iso15693.security-is", "security_status");
            break;
    }
}

void addVicinityCommands(std::vector<Command>& commands) {
    const std::string group = "group.iso15693";
    // The inventory is written out by hand because it has no flag choice and no inputs, so it does
    // not fit a VicinityRow.
    commands.push_back(Command{"iso15693-inventory",
                               group,
                               "list the cards in the field (10 06 00 00)",
                               {},
                               kInventoryButton,
                               [](const Inputs&, const std::string& address) {
                                   // The payload is fixed and cannot be refused, so this goes
                                   // straight to standardJob. It passes 1000 ms where the
                                   // flag-driven commands pass 500 ms.
                                   return standardJob(
                                       address, kInventoryCaption, "10060000", 1000ms,
                                       {"typeb.ok", false, "typeb.failed"},
                                       [](const link::Answer& a, Context&, link::Outcome& outcome) {
                                           inventoryLines(a, outcome);
                                       });
                               }});
    for (const VicinityRow& row : vicinityRows()) {
        // The flag comes first among the inputs, followed by the fields in payload order. Names,
        // defaults and controls come from the same row that vicinityPayload reads later, so the
        // two cannot disagree.
        std::vector<Input> inputs{
            {row.flag.input, row.flag.fallback, row.flag.help, row.flag.control}};
        for (const VicinityField& f : row.fields)
            inputs.push_back({f.input, f.fallback, f.help, f.control});
        commands.push_back(Command{
            row.verb, group, row.help, inputs, row.button,
            [&row](const Inputs& in, const std::string& address) -> link::Result<Job> {
                // The payload is built when the command is prepared, from the inputs of that
                // moment. A refusal returns here, before any job exists.
                auto payload = vicinityPayload(row, in);
                if (!payload)
                    return link::Error{payload.error()};
                return standardJob(address, row.caption, *payload, 500ms,
                                   {row.success, false, row.failure},
                                   [&row](const link::Answer& a, Context&, link::Outcome& outcome) {
                                       // The row's answer kind picks the lines. The row is held by
                                       // reference again, which its place in the static list
                                       // allows.
                                       vicinityLines(row.answer, a, outcome);
                                   });
            }});
    }
}

}  // namespace orvanta::pages

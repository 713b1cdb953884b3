// Mifare S50/S70 cards: block read and write, card number, value blocks and halt.
//
// Payloads (command byte first) and the answer data after the status byte:
//   20 read      mode | count | first block | key (6)            ->  serial (4) | 16 bytes per
//   block 21 write     mode | count | first block | key (6) | 16 per block  ->  serial (4) 25
//   number    request 26 (Idle) / 52 (All) | halt 00 / 01     ->  00 one / 01 several | serial 22
//   init      mode | sector | key (6) | value (4)             ->  serial (4) 24 add       mode |
//   sector | key (6) | amount (4)            ->  serial (4) | value left (4) 23 subtract  as add 06
//   halt      (none)                                          ->  (none)
#include "pages/hf_mifare.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using namespace std::chrono_literals;

// Held as std::string so it can be appended straight to the report texts below.
const std::string kEnd(link::kCrLf);
const std::string kGroup = "group.mifare";
constexpr std::size_t kBlockBytes = 16;

// A two-way choice typed as a radio button reads ("1"/"0") or by name.
link::Result<bool> choice(const std::string& text, const char* on, const char* off,
                          const std::string& field) {
    // The match is exact and case-sensitive, so "All" is refused while "all" and "1" are taken.
    if (text == "1" || text == on)
        return true;
    // An empty text counts as off, which makes a missing choice mean idle or Key A.
    if (text == "0" || text == off || text.empty())
        return false;
    // The refusal quotes both accepted words. These choices have no separate label, so the field's
    // name serves as its own.
    return refusal(fieldName(field, field), text, text::say("refuse.not-either", {on, off}));
}

// The control is left empty because each row has its own key box; field() fills it in. This
// constant must stay above the field lists, which copy it while the file's constants are being
// initialised in order.
const HexInput kKeyField{"key", "", "FF FF FF FF FF FF", 6, "密钥", "key, 6 bytes", true};

// Takes its argument by value, so the shared kKeyField stays unchanged while each row gets a copy
// with its own control.
HexInput field(HexInput f, const char* control) {
    f.control = control;
    return f;
}

// The names "request" and "key-type" are the ones modeAndFields looks up again, so both places
// must change together. The defaults, idle and Key A, give mode byte 00.
std::vector<Input> modeInputs(const MifareRow& row) {
    return {{"request", "idle", "idle (Idle, REQA) or all (All, WUPA)", row.allRadio},
            {"key-type", "a", "a (Key A) or b (Key B)", row.keyBRadio}};
}

// The row's inputs converted: mode byte followed by the fields, each checked.
link::Result<std::string> modeAndFields(const MifareRow& row, const std::vector<HexInput>& fields,
                                        const Inputs& in) {
    // The mode is converted first, so a bad radio choice is reported before a bad field.
    auto mode = mifareMode(inputText(in, "request"), inputText(in, "key-type"));
    if (!mode)
        return link::Error{mode.error()};
    auto digits = hexInputs(fields, in);
    if (!digits)
        return link::Error{digits.error()};
    // The fields go out in the order of the list passed in, so callers must pass them in wire
    // order. With the defaults of value-add this is 24, mode 00, sector 01, six key bytes FF, then
    // 00 20 00 00: 13 bytes.
    return row.command + *mode + *digits;
}

// Appends the fields after the inputs already there, so the two mode choices stay first in a
// command's input list.
std::vector<Input> withFields(std::vector<Input> inputs, const std::vector<HexInput>& fields) {
    for (auto& i : catalogueInputs(fields))
        inputs.push_back(std::move(i));
    return inputs;
}

// Answer characters 9-16: the card's serial number.
std::string serialOf(const link::Answer& a) {
    return a.dataChars(9, 8);
}

// Finds the row by the text of its verb, not by pointer. The reference points into the static
// table, so command handlers may keep it after registration.
const MifareRow& row(const char* verb) {
    for (const auto& r : mifareRows()) {
        if (std::string(r.verb) == verb)
            return r;
    }
    // An unknown verb falls back to the first row, which is the read command. A verb in kValueRows
    // therefore has to be spelled exactly as in mifareRows(), or its command would send 20.
    return mifareRows().front();
}

// The block rows: read and write.
const std::vector<HexInput> kReadFields{
    {"start", "ComboBox3", "10", 1, "起始块", "first block, one byte (00..3f)"},
    {"count", "ComboBox6", "04", 1, "块的数量", "number of blocks, one byte (01..04)"},
    field(kKeyField, "ComboBox4"),
};
// Keep the order start, count, key, as in kReadFields: blockPayload picks the entries by index.
const std::vector<HexInput> kWriteFields{
    {"start", "ComboBox7", "10", 1, "起始地址", "first block, one byte (00..3f)"},
    {"count", "ComboBox8", "01", 1, "块的数量", "number of blocks, one byte (01..04)"},
    field(kKeyField, "ComboBox9"),
};
// Kept apart from kWriteFields because its length depends on the count and it must follow the key
// on the wire. The 0 is replaced by writeData; the default of 16 bytes matches the default count
// of 01.
const HexInput kWriteData{"data", "Edit3",        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
                          0,      "需要录入数据", "data, 16 bytes per block"};

// The order on the wire is count before first block; the page shows first block first.
link::Result<std::string> blockPayload(const MifareRow& r, const std::vector<HexInput>& fields,
                                       const Inputs& in) {
    // Index 1 is the count, 0 the first block and 2 the key. The read defaults, first block 10 and
    // count 04, therefore become 20 00 04 10 followed by the key.
    const std::vector<HexInput> wire{fields[1], fields[0], fields[2]};
    return modeAndFields(r, wire, in);
}

// The data of a write must fill the blocks it names: 16 bytes for each. A count of 00 is left
// for the reader to refuse.
link::Result<std::string> writeData(const Inputs& in) {
    // The count is converted a second time here, because blockPayload hands back only the joined
    // digits and the number itself is needed to size the data.
    auto count = hexField(inputText(in, "count"), fieldName("count", "块的数量"), 1);
    if (!count)
        return link::Error{count.error()};
    // The count is read as hexadecimal and front() relies on hexField having accepted one byte. A
    // count of 02 gives 2 blocks, so 32 data bytes are asked for below.
    const std::size_t blocks = link::pairsToBytes(*count).front();
    HexInput data = kWriteData;
    data.bytes = kBlockBytes * blocks;
    return hexInputs({data}, in);
}

// The page controls and texts of one value command. The verb ties it to the MifareRow that holds
// the command byte and the radio buttons.
struct ValueRow {
    const char* verb;
    const char* sector;
    const char* amount;
    const char* amountLabel;
    const char* amountDefault;
    const char* key;
    const char* help;
};
const ValueRow kValueRows[] = {
    {"value-init", "Edit57", "Edit59", "初始值", "00 88 00 00", "Edit58",
     "initialise the sector's value block (22)"},
    {"value-add", "Edit1", "Edit2", "加值", "00 20 00 00", "Edit5",
     "add to the sector's value block (24); shows the value left"},
    {"value-subtract", "Edit10", "Edit8", "减值", "00 20 00 00", "Edit7",
     "subtract from the sector's value block (23); shows the value left"},
};

// Sector, key and value are already in wire order here, so unlike the block fields they need no
// rearranging. The amount's bytes are sent in the order typed.
std::vector<HexInput> valueFields(const ValueRow& v) {
    return {{"sector", v.sector, "01", 1, "扇区", "sector, one byte"},
            field(kKeyField, v.key),
            {"value", v.amount, v.amountDefault, 4, v.amountLabel, "value, 4 bytes as typed"}};
}

void blockLines(const link::Answer& a, Context&, link::Outcome& outcome) {
    // Reads from after the serial up to the check byte, so the length follows the number of blocks
    // answered: 32 characters for one block, 128 for four.
    const std::string data = a.charsToCheck(17);
    outcome.log.push_back(text::say("ul.serial") + serialOf(a));
    outcome.log.push_back(text::say("mifare.data-is") + data + kEnd);
    outcome.values.emplace_back("card_number", serialOf(a));
    outcome.values.emplace_back("block_data", data);
}

// The answer to a write carries only the serial, so the data written is not reported back.
void writeLines(const link::Answer& a, Context&, link::Outcome& outcome) {
    outcome.log.push_back(text::say("ul.serial") + serialOf(a));
    outcome.values.emplace_back("card_number", serialOf(a));
}

// Answer characters 9-10: 00 one card, 01 several; 11-18 the serial number.
void cardNumberLines(const link::Answer& a, Context&, link::Outcome& outcome) {
    // The serial starts two characters later than in the other answers because the card count
    // comes first; serialOf would read the count as part of it.
    const std::string serial = a.dataChars(11, 8);
    const std::string cards = a.dataChars(9, 2);
    outcome.log.push_back(text::say("typeb.number") + serial);
    if (cards == "00")
        outcome.log.push_back(text::say("mifare.one-card") + kEnd);
    else if (cards == "01")
        outcome.log.push_back(text::say("mifare.several-cards") + kEnd);
    outcome.values.reserve(2);
    outcome.values.emplace_back("card_number", serial);
    // For any other count byte both the line and the "cards" value are left out, while the number
    // is still reported.
    if (cards == "00" || cards == "01")
        outcome.values.emplace_back("cards", cards == "00" ? "one" : "several");
}

void initLines(const link::Answer& a, Context&, link::Outcome& outcome) {
    outcome.log.push_back(text::say("mifare.card-id-is") + serialOf(a) + kEnd);
    outcome.values.emplace_back("card_number", serialOf(a));
}

// The value follows the serial, at characters 17-24, and is reported as the hexadecimal digits
// received, without conversion to a number.
void valueLeftLines(const link::Answer& a, Context&, link::Outcome& outcome) {
    const std::string left = a.dataChars(17, 8);
    outcome.log.push_back(text::say("mifare.card-id-is") + serialOf(a));
    outcome.log.push_back(text::say("mifare.value-left") + left + kEnd);
    outcome.values.emplace_back("card_number", serialOf(a));
    outcome.values.emplace_back("value", left);
}

}  // namespace

link::Result<std::string> mifareMode(const std::string& request, const std::string& keyType) {
    auto all = choice(request, "all", "idle", "request");
    if (!all)
        return link::Error{all.error()};
    auto keyB = choice(keyType, "b", "a", "key-type");
    if (!keyB)
        return link::Error{keyB.error()};
    // The two choices set separate bits and combine freely: all cards with Key B is 01 | 02, sent
    // as "03". The cast is needed because the OR yields an int.
    return link::byteHex(static_cast<std::uint8_t>((*all ? 0x01 : 0x00) | (*keyB ? 0x02 : 0x00)));
}

// Built once on first use and never changed, which keeps valid the references that row() returns
// and the command handlers hold.
const std::vector<MifareRow>& mifareRows() {
    static const std::vector<MifareRow> rows{
        {"mifare-read", "Button8", "20", "reqa", "keyb"},
        {"mifare-write", "Button9", "21", "reqaa", "keybb"},
        {"value-init", "Button26", "22", "reqaaa", "keybbb"},
        {"value-add", "Button10", "24", "reqaaaa", "keybbbb"},
        {"value-subtract", "Button15", "23", "reqaaaaa", "keybbbbb"},
    };
    return rows;
}

void addMifareCommands(std::vector<Command>& commands) {
    const StandardTexts blockTexts{"typeb.ok", false, "ul.read-failed"};
    {
        // The handler captures this by reference although it runs after this function has
        // returned; that works because the row lives in the static table. The local blockTexts has
        // to be captured by value.
        const MifareRow& r = row("mifare-read");
        commands.push_back(Command{
            r.verb, kGroup, "read blocks after key authentication (20)",
            withFields(modeInputs(r), kReadFields), r.button,
            [&r, blockTexts](const Inputs& in, const std::string& address) -> link::Result<Job> {
                auto payload = blockPayload(r, kReadFields, in);
                if (!payload)
                    return link::Error{payload.error()};
                return standardJob(address, "读卡", *payload, 500ms, blockTexts, blockLines);
            }});
    }
    {
        const MifareRow& r = row("mifare-write");
        auto inputs = withFields(modeInputs(r), kWriteFields);
        // The data box is added by hand since it is not part of kWriteFields; its name must stay
        // the one writeData reads through kWriteData.
        inputs.push_back(
            {kWriteData.name, kWriteData.fallback, kWriteData.help, kWriteData.control});
        commands.push_back(Command{
            r.verb, kGroup, "write blocks after key authentication (21)", inputs, r.button,
            [&r, blockTexts](const Inputs& in, const std::string& address) -> link::Result<Job> {
                // The block fields are checked before the data, so a bad count is reported here
                // and writeData then works from one that has passed.
                auto payload = blockPayload(r, kWriteFields, in);
                if (!payload)
                    return link::Error{payload.error()};
                auto data = writeData(in);
                if (!data)
                    return link::Error{data.error()};
                // The data follows the key directly. One block makes 10 + 16 = 26 payload bytes,
                // four blocks 10 + 64 = 74.
                return standardJob(address, "写卡", *payload + *data, 500ms, blockTexts,
                                   writeLines);
            }});
    }
    commands.push_back(
        Command{"mifare-card-number",
                kGroup,
                "read the card number (25), optionally halting the card",
                {{"request", "idle", "idle (Idle, REQA 26) or all (All, WUPA 52)", "reqa5"},
                 {"halt", "0", "halt the card after reading (1/0)", "yeshalt"}},
                "Button29",
                [](const Inputs& in, const std::string& address) -> link::Result<Job> {
                    // This command has no mode byte and no MifareRow: the same idle/all choice
                    // selects a request code instead.
                    auto all = choice(inputText(in, "request"), "all", "idle", "request");
                    if (!all)
                        return link::Error{all.error()};
                    auto halt = flagInput(in, "halt");
                    if (!halt)
                        return link::Error{halt.error()};
                    // The defaults give 25 26 00; all cards with halt gives 25 52 01.
                    const std::string payload =
                        std::string("25") + (*all ? "52" : "26") + (*halt ? "01" : "00");
                    return standardJob(address, "读卡号", payload, 300ms,
                                       {"typeb.ok", true, "mifare.number-failed"}, cardNumberLines);
                }});
    // The handlers keep references to v and r, so both tables must outlive the commands;
    // kValueRows does so as a constant of the file.
    for (const ValueRow& v : kValueRows) {
        const MifareRow& r = row(v.verb);
        const bool init = std::string(v.verb) == "value-init";
        commands.push_back(Command{
            v.verb, kGroup, v.help, withFields(modeInputs(r), valueFields(v)), r.button,
            [&r, &v, init](const Inputs& in, const std::string& address) -> link::Result<Job> {
                // The field list is built again from the same row as the inputs above, so the
                // names and lengths checked match those offered.
                auto payload = modeAndFields(r, valueFields(v), in);
                if (!payload)
                    return link::Error{payload.error()};
                // Only add and subtract answer with a value after the serial, so initialising gets
                // the lines that stop at the serial.
                return standardJob(address, v.verb, *payload, 500ms,
                                   {"typeb.ok", false, "ul.read-failed"},
                                   init ? ExtraLines(initLines) : ExtraLines(valueLeftLines));
            }});
    }
    // The payload is the command byte alone and the answer has no data, so no extra lines are
    // passed.
    commands.push_back(Command{"mifare-halt",
                               kGroup,
                               "halt the card (06)",
                               {},
                               "Button16",
                               [](const Inputs&, const std::string& address) {
                                   return standardJob(address, "Halt", "06", 300ms,
                                                      {"ul.halt-ok", true, "ul.halt-failed"});
                               }});
}

}  // namespace orvanta::pages

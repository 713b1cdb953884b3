// Tag memory commands: read and write words of any bank; their checks at the click.
#include "pages/tag_memory.h"

#include <algorithm>

#include "link/codec/hex_text.h"
#include "pages/input_text.h"
#include "pages/standard_exchange.h"
#include "pages/tag_access.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

using link::MemoryBank;
namespace mc = link::module_command;

// Prepares and runs the reading and writing of a tag's memory words, and helps to show them.
// prepareRead and prepareWrite check the inputs, starting with placeInput, and build the whole
// frame before they return a Job, so a bad input is refused with nothing sent. The Job later
// passes its frame to access and adds a success line and values if that went well.
// addTagMemoryCommands registers both and then calls the functions that add the TID and security
// commands to the same group.
const char* const kBankNames[] = {"tagmem.bank.reserved", "tagmem.bank.epc", "tagmem.bank.tid",
                                  "tagmem.bank.user"};

std::string bankName(MemoryBank bank) {
    // The bank's number is the index, so kBankNames must keep the order reserved, EPC, TID, user,
    // which is 0 to 3.
    return text::say(kBankNames[static_cast<int>(bank)]);
}

std::string spacedWords(const link::Bytes& words) {
    std::string out;
    // Takes two bytes a step and puts a blank before each word but the first. An odd last byte is
    // dropped: 5 bytes give two words.
    for (std::size_t i = 0; i + 1 < words.size(); i += 2)
        out += (i ? " " : "") + link::bytesToHexText(words.data() + i, 2);
    return out;
}

// A bank and first word that have passed placeInput; the jobs keep a copy for their log lines.
struct Place {
    MemoryBank bank;
    std::uint16_t start;
};

link::Result<Place> placeInput(const Inputs& in) {
    auto bank = bankInput(inputText(in, "bank"));
    if (!bank)
        return link::Error{bank.error()};
    // The upper limit 0xFFFF is what makes the cast to 16 bits below lossless.
    auto start = decimalIn(inputText(in, "start"), fieldName("start", "起始地址"), 0, 0xFFFF);
    if (!start)
        return link::Error{start.error()};
    return Place{*bank, static_cast<std::uint16_t>(*start)};
}

link::Result<Job> prepareRead(const Inputs& in, const std::string& address) {
    auto place = placeInput(in);
    if (!place)
        return link::Error{place.error()};
    // At least one word, at most kMaxAccessWords; the "1 to 64" in the command's help is plain
    // text and has to be changed along with that constant.
    auto count = decimalIn(inputText(in, "count"), fieldName("count", "长度"), 1,
                           static_cast<long long>(link::kMaxAccessWords));
    if (!count)
        return link::Error{count.error()};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    const auto words = static_cast<std::uint16_t>(*count);
    const link::Frame frame =
        secretFrame(address, link::readMemoryFrame(*password, place->bank, place->start, words));
    // The job owns copies of all it uses, since it runs after the inputs are gone. The password is
    // inside the frame and is not captured by itself.
    return Job([frame, p = *place, words](Context& ctx) {
        link::Outcome o;
        // mc::kRead must name the command that readMemoryFrame built, because access judges the
        // answer against it.
        const Access a = access(ctx, frame, mc::kRead, text::say("tagmem.op.read"), o);
        if (!a.ok())
            return o;
        const std::string shown = spacedWords(a.reply.words);
        o.log.push_back(text::say("tagmem.read-ok", {bankName(p.bank), std::to_string(p.start),
                                                     std::to_string(words), shown}) +
                        "   " + stamp(ctx));
        // Written as a byte, so the user bank gives 03, a form that bankInput accepts again.
        o.values.emplace_back("bank", link::byteHex(static_cast<std::uint8_t>(p.bank)));
        o.values.emplace_back("start", std::to_string(p.start));
        o.values.emplace_back("words", link::bytesToHexText(a.reply.words));
        o.values.emplace_back("result", "read");
        return o;
    });
}

// Words to write: whole words of hexadecimal digits; none into the TID bank; in the reserved
// bank only whole passwords (words 0-1, 2-3).
link::Result<link::Bytes> writeData(const Place& p, const std::string& typed) {
    const std::string field = fieldName("data", "数据");
    auto digits = hexField(typed, field);
    if (!digits)
        return link::Error{digits.error()};
    // A word is 4 digits: 8 digits are two words, while 6 digits would leave half a word and are
    // refused.
    if (digits->size() % 4 != 0)
        return refusal(field, typed, text::say("tagmem.whole-words"));
    const std::size_t words = digits->size() / 4;
    if (words > link::kMaxAccessWords) {
        return refusal(field, typed,
                       text::say("tagmem.too-many-words", {std::to_string(link::kMaxAccessWords)}));
    }
    const std::string bank = fieldName("bank", "存储区");
    if (p.bank == MemoryBank::Tid)
        return link::Error{bank + text::say("tagmem.tid-read-only")};
    // Start and length must both be even and end within the 4 reserved words. Two words at 2 pass,
    // since 2 + 2 = 4; two words at 1 would cut through both passwords, and four words at 2 would
    // end at 6.
    if (p.bank == MemoryBank::Reserved &&
        (p.start % 2 != 0 || words % 2 != 0 || p.start + words > kReservedWords))
        return link::Error{bank + text::say("tagmem.reserved-words")};
    return link::pairsToBytes(*digits);
}

link::Result<Job> prepareWrite(const Inputs& in, const std::string& address) {
    auto place = placeInput(in);
    if (!place)
        return link::Error{place.error()};
    // The place has to be known first, because the rules for the data depend on the bank and the
    // start.
    auto data = writeData(*place, inputText(in, "data"));
    if (!data)
        return link::Error{data.error()};
    auto password = accessPassword(in);
    if (!password)
        return link::Error{password.error()};
    // Building a write frame can fail, unlike a read frame, so its error is passed on before the
    // frame is wrapped.
    auto module = link::writeMemoryFrame(*password, place->bank, place->start, *data);
    if (!module)
        return link::Error{module.error()};
    const link::Frame frame = secretFrame(address, *module);
    // These are bytes now, no longer digits, so two make a word.
    const std::size_t words = data->size() / 2;
    return Job([frame, p = *place, words](Context& ctx) {
        link::Outcome o;
        const Access a = access(ctx, frame, mc::kWrite, text::say("tagmem.op.write"), o);
        if (!a.ok())
            return o;
        o.log.push_back(text::say("tagmem.write-ok", {bankName(p.bank), std::to_string(p.start),
                                                      std::to_string(words)}) +
                        "   " + stamp(ctx));
        o.values.emplace_back("result", "written");
        return o;
    });
}

}  // namespace

link::Result<MemoryBank> bankInput(const std::string& text) {
    const std::string field = fieldName("bank", "存储区");
    // Without a blank, find returns npos and substr keeps the whole text. A leading blank gives an
    // empty word, which matches no bank and is refused.
    std::string word = text.substr(0, text.find(' '));
    // tolower needs a value in the range of unsigned char; a negative char, as in UTF-8 text,
    // would be undefined behaviour.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const char* const kWords[][3] = {
        {"0", "00", "reserved"}, {"1", "01", "epc"}, {"2", "02", "tid"}, {"3", "03", "user"}};
    // The row number in kWords is the bank's number, so "TID", lowered to "tid", is found in row 2
    // and becomes bank 2. Reordering the rows would change which bank a word selects.
    for (int b = 0; b < 4; ++b)
        for (const char* w : kWords[b])
            if (word == w)
                return static_cast<MemoryBank>(b);
    return refusal(field, text, text::say("tagmem.bad-bank"));
}

std::vector<WordRow> wordRows(std::uint16_t start, const std::string& wordsHex) {
    std::vector<WordRow> rows;
    const link::Bytes bytes = link::pairsToBytes(wordsHex);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // i counts bytes and the address counts words. With start 255, the bytes at i = 2 belong
        // to word 256, shown as 0100.
        const unsigned address = start + static_cast<unsigned>(i / 2);
        WordRow row;
        row.address = link::byteHex(static_cast<std::uint8_t>(address >> 8)) +
                      link::byteHex(static_cast<std::uint8_t>(address));
        row.hex = link::bytesToHexText(bytes.data() + i, 2);
        // Printable means 0x20 to 0x7E, so the bytes 41 00 show as "A.". The text has two
        // characters for each word.
        for (std::size_t k = i; k < i + 2; ++k)
            row.ascii += bytes[k] >= 0x20 && bytes[k] < 0x7F ? static_cast<char>(bytes[k]) : '.';
        rows.push_back(std::move(row));
    }
    return rows;
}

void addTagMemoryCommands(std::vector<Command>& commands) {
    const std::string group = "tagmem.title";
    // bank and start are shared by the read and the write entry, so both offer the same defaults.
    // The names in the entries are the keys that placeInput looks up.
    const Input bank{"bank", "03", "bank: 0 reserved, 1 EPC, 2 TID, 3 user", "ComboBoxTagBank"};
    const Input start{"start", "0", "first word, decimal", "EditTagStart"};
    commands.push_back({"tag-read",
                        group,
                        "read words of a tag's memory bank (module 39)",
                        {bank,
                         start,
                         {"count", "4", "number of words, decimal, 1 to 64", "EditTagCount"},
                         accessPasswordInput()},
                        "ButtonTagRead",
                        prepareRead});
    commands.push_back(
        {"tag-write",
         group,
         "write whole words into a tag's memory bank (module 49); never the TID bank",
         {bank,
          start,
          {"data", "", "the words, hexadecimal, 4 digits a word", "EditTagData"},
          accessPasswordInput()},
         "ButtonTagWrite",
         prepareWrite});
    // The order of these calls is the order in the list: read and write, then TID, then security.
    addTidCommand(commands, group);
    addTagSecurityCommands(commands, group);
}

}  // namespace orvanta::pages

// EPC read and tag read, the EPC group's module frames and its catalogue entries.
#include "pages/uhf_epc.h"

#include "link/codec/error_texts.h"
#include "link/codec/gs1_uri.h"
#include "link/codec/hex_text.h"
#include "pages/standard_exchange.h"
#include "texts/texts.h"

namespace orvanta::pages {

// Reads a tag's EPC through the reader, builds the module frames that select a tag and read or
// write its EPC bank, and registers the EPC group's commands. The prepare functions check the
// address and return jobs; a job then runs either one inventory exchange or the chain of
// inventory, select and bank read, where each step uses the EPC found by the first. Frame builders
// return plain module frames, which readTag wraps for the reader's address before sending. Writing
// once and issuing in series share one input list and one prepare function.
std::string writtenText() {
    return text::say("epc.written");
}
namespace {

using link::InventoryReply;
using link::kCrLf;
namespace mc = link::module_command;

const std::string kEnd(kCrLf);
// The largest EPC a select mask can cover: its bit count is one byte.
constexpr std::size_t kMaxMaskBytes = 31;

// What a read decoded: the EPC, its PC word, and the EPC's GS1 tag URI when it has one.
std::vector<std::pair<std::string, std::string>> epcValues(const InventoryReply& inv) {
    std::vector<std::pair<std::string, std::string>> values{{"epc", inv.epc}, {"pc", inv.pc}};
    // The uri entry is left out, not left empty, when the EPC has no GS1 reading. It holds the tag
    // URI, unlike the pure-identity URI in the tag monitor's table.
    if (const auto gs1 = link::gs1Reading(inv.epc))
        values.emplace_back("uri", link::gs1TagUri(*gs1));
    return values;
}

link::Outcome readEpc(Context& ctx, const link::Frame& inventoryFrame) {
    link::Outcome o;
    const InventoryReply inv = inventoryExchange(ctx, inventoryFrame, o.log);
    // The verdict is taken from the reply in every case, tag or not; the block below only adds the
    // EPC's line and values.
    o.verdict = reportNoTag(ctx, inv, o.log, true);
    if (inv.kind == InventoryReply::Kind::Tag) {
        o.log.push_back(kEpcIsText + inv.epc);
        o.values = epcValues(inv);
    }
    return o;
}

// Runs up to three exchanges in a fixed order and stops at the first result that leaves nothing to
// go on with. Values gathered before a later step fails stay in the outcome, so the EPC is still
// reported when the bank read is not.
link::Outcome readTag(Context& ctx, const std::string& address) {
    link::Outcome o;
    const InventoryReply inv = inventoryExchange(ctx, inventoryFrame(address), o.log);
    o.verdict = reportNoTag(ctx, inv, o.log, true);
    // Without an EPC there is nothing to select by: nothing further goes out.
    if (inv.kind != InventoryReply::Kind::Tag)
        return o;
    const std::string& epc = inv.epc;
    o.log.push_back(kEpcIsText + epc);
    o.fields.emplace_back("Edit53", epc);
    o.values = epcValues(inv);
    const link::Bytes epcBytes = link::pairsToBytes(epc);
    // Refuses an EPC that is empty or longer than 31 bytes; the command then ends as a failure
    // before a select or read goes out.
    auto select = selectFrame(epcBytes);
    if (!select) {
        o.verdict = link::Verdict::Failure;
        o.log.push_back(select.error() + kEnd);
        return o;
    }
    // The select has to come before the read: the read frame carries only a word count and no EPC,
    // so it cannot say by itself which tag is meant.
    const auto selected = moduleExchange(ctx, passThroughModule(address, *select), o.log);
    const auto read =
        moduleExchange(ctx, passThroughModule(address, readEpcBankFrame(epcBytes.size())), o.log);
    // The answers show in the echo; the read's words go to the values: UL, PC, EPC, then the
    // words read (CRC, PC, EPC).
    if (!selected.received || !read.received) {
        o.verdict = link::Verdict::NoAnswer;
        return o;
    }
    const auto parts = read.parts();
    // An answer did arrive, so one that cannot be split into parts, or that belongs to another
    // command, is a failure and not a missing answer.
    if (!parts || parts->command != mc::kRead) {
        o.verdict = link::Verdict::Failure;
        return o;
    }
    // The first parameter byte gives the length of the PC and EPC after it, and 1 is added for
    // that byte itself. For a 12-byte EPC it is 14, so the header is 15 bytes; of 31 parameter
    // bytes the last 16 are the 8 words read.
    const std::size_t header = parts->params.empty() ? 0 : std::size_t{parts->params[0]} + 1;
    // Both sizes are unsigned: if the length byte pointed past the parameters, the subtraction
    // below would wrap to a huge count. In that case epc_bank is left out.
    if (header <= parts->params.size()) {
        o.values.emplace_back("epc_bank", link::bytesToHexText(parts->params.data() + header,
                                                               parts->params.size() - header));
    }
    return o;
}

}  // namespace

// The mask is the whole EPC and its length is sent in bits in one byte. 12 bytes give 96 and 31
// give 248; 32 would give 256, which the cast would turn into 0, hence the check first.
link::Result<link::Bytes> selectFrame(const link::Bytes& epc) {
    if (epc.empty() || epc.size() > kMaxMaskBytes) {
        return link::Error{"EPC of " + std::to_string(epc.size()) +
                           " bytes: a select mask covers 1 to 31 bytes"};
    }
    link::Bytes params{0x01, 0x00, 0x00, 0x00, 0x20, static_cast<std::uint8_t>(epc.size() * 8),
                       0x00};
    params.insert(params.end(), epc.begin(), epc.end());
    return link::moduleFrame(mc::kSelect, params);
}

link::Bytes readEpcBankFrame(std::size_t epcBytes) {
    // CRC and PC, then the EPC's words.
    const std::size_t words = 2 + (epcBytes + 1) / 2;
    return *link::moduleFrame(mc::kRead, {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                          static_cast<std::uint8_t>(words)});
}

link::Result<link::Bytes> writeEpcFrame(const link::Bytes& password, const link::Bytes& crcWord,
                                        const link::Bytes& epc) {
    // Whole words are required because the frame states its length in words. An empty EPC passes:
    // the frame then carries just the CRC word and a PC word of zero.
    if (password.size() != 4 || crcWord.size() != 2 || epc.size() % 2 != 0 ||
        epc.size() > kMaxWriteEpcBytes)
        return link::Error{"write frame: password 4 bytes, CRC word 2, EPC an even count up to 62"};
    const std::size_t m = epc.size();
    link::Bytes params = password;
    // The 4 added bytes are the CRC word and the PC word, which are written ahead of the EPC: a
    // 12-byte EPC gives 16 / 2 = 8 words.
    params.insert(params.end(), {0x01, 0x00, 0x00, 0x00, static_cast<std::uint8_t>((m + 4) / 2)});
    params.insert(params.end(), crcWord.begin(), crcWord.end());
    // Builds the PC word, whose top five bits hold the EPC's length in words: m / 2 shifted left
    // by 3 is m * 4. 12 bytes give 48, so the PC is 30 00; 62 bytes give 248, the largest length
    // that still fits.
    params.insert(params.end(), {static_cast<std::uint8_t>(m * 4), 0x00});
    params.insert(params.end(), epc.begin(), epc.end());
    return link::moduleFrame(mc::kWrite, params);
}

link::Result<Job> prepareReadEpc(const std::string& address) {
    // Building the frame now reports a bad address before anything is sent, and the job reuses the
    // finished frame.
    auto frame = link::passThroughFrame(address, kInventoryFrameText);
    if (!frame)
        return link::Error{"读EPC号：" + frame.error()};
    return Job([frame = std::move(*frame)](Context& ctx) { return readEpc(ctx, frame); });
}

link::Result<Job> prepareReadTag(const std::string& address) {
    // This frame serves only to check the address. The job captures the address instead, since
    // readTag has to wrap three different frames for it.
    auto frame = link::passThroughFrame(address, kInventoryFrameText);
    if (!frame)
        return link::Error{"读卡：" + frame.error()};
    return Job([address](Context& ctx) { return readTag(ctx, address); });
}

void addUhfEpcCommands(std::vector<Command>& commands) {
    const std::string group = "group.epc";
    // Both write-epc and issue take this list, so an input added here appears in both commands.
    std::vector<Input> writeInputs{
        {"epc", "",
         "the EPC to write next, hexadecimal: moves the range there (refused when issued); "
         "default: where the range stands (a new one starts at 000000000000000000000001)",
         "Edit54"},
        {"password", "00 00 00 00", "the tag's access password, 4 bytes", "Edit63"},
        {"step", "1", "added after each tag written, hexadecimal, not 0", "Edit62"},
        {"reverse", "0", "add with the EPC's bytes reversed (1/0)", "reverse"},
        {"epcbuf", kEpcbufStart, "the EPC written last: a tag showing it is left alone", "epcbuf"},
        {"record", "", "CSV file the attempts are appended to", ""},
        {"ledger", "",
         "the issuing ledger: an SQLite file or a PostgreSQL connection string (no password); "
         "default: the file the window uses",
         ""},
        {"ledger-timeout", "5",
         "seconds the ledger's database may take to answer before issuing stops, 1 to 3600", ""},
        {"range", "default", "the ledger's range the numbers come from", ""},
        {"station", "", "this station's name in the ledger; default: the host name", ""},
        {"gtin", "", "GS1 range instead of --epc: the tags get this GTIN's SGTIN-96", "Gs1Gtin"},
        {"company-prefix-length", "7", "digits of the GTIN's company prefix, 6 to 12",
         "Gs1PrefixLength"},
        {"filter", "1", "SGTIN-96 filter, 0 to 7", "Gs1Filter"},
        {"first-serial", "",
         "serial of the first tag, then the step's (hexadecimal) apart; empty: go on from --epc",
         "Gs1FirstSerial"},
        {"lock", "",
         "lock after a confirmed write: epc (the EPC bank, writable from then on only with the "
         "new access password, which is written first); not a permanent lock",
         "CheckBoxLockEpc"},
    };
    // The switch and the secret that go with --lock.
    writeInputs.push_back({"lock-passwords", "",
                           "with --lock epc: lock the kill and access "
                           "password fields too (readable and writable only with the new access "
                           "password)",
                           "CheckBoxLockPasswords"});
    // back() means the entry pushed just before, lock-passwords; an input pushed in between would
    // become the switch instead.
    writeInputs.back().flag = true;
    writeInputs.push_back({"new-access", "",
                           "with --lock: the tag's new access password, 8 "
                           "hexadecimal digits, not 0",
                           "EditLockNewAccess", true});
    // Applies to new-access, again by being last, and refers to the lock input by its key.
    writeInputs.back().neededWith = "lock";
    commands.push_back(
        Command{"read-epc",
                group,
                "read the EPC of the tag in front of the reader (module 22)",
                {},
                "Button65",
                [](const Inputs&, const std::string& address) { return prepareReadEpc(address); }});
    commands.push_back(
        Command{"read-tag",
                group,
                "read the tag's EPC, select it and read its EPC bank (22, 0C, 39)",
                {},
                "Button67",
                [](const Inputs&, const std::string& address) { return prepareReadTag(address); }});
    commands.push_back(Command{"write-epc", group,
                               "write the EPC to the tag in front of the reader, once (22, 0C, "
                               "49); prints the next EPC last",
                               writeInputs, "Button66", prepareWriteCommand});
    // A copy, so that the pacing and stop limits added below belong to issue alone and write-epc
    // does not offer them.
    std::vector<Input> issueInputs = writeInputs;
    issueInputs.push_back(
        {"pause", "2",
         "milliseconds between attempts (100 are added); 0: none, the next attempt "
         "starts when the last one is resolved",
         "Edit61"});
    issueInputs.push_back({"count", "0", "stop after this many tags written; 0: until Ctrl-C", ""});
    issueInputs.push_back({"attempts", "0", "stop after this many attempts; 0: no limit", ""});
    // The help text takes the number of silent attempts from the constant, so it follows when that
    // changes. The prepare function is the one write-epc uses.
    commands.push_back(Command{
        "issue", group,
        "issue tags with consecutive EPCs until --count are written or Ctrl-C; prints the next "
        "EPC last. A reader that is gone, or has not answered " +
            std::to_string(kSilentAttempts) + " attempts in a row, ends the run with exit 3",
        issueInputs, "", prepareWriteCommand});
}

}  // namespace orvanta::pages

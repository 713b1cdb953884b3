// ISO 15693 commands: frames, the flag choice, refusals, answer decoding, and runs against the
// virtual reader's cards.
#include "pages/hf_vicinity.h"

#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;
using Values = std::vector<std::pair<std::string, std::string>>;

// Tests the ISO 15693 verbs, from the frame each one builds to what a pair of simulated cards does
// with it. A flag byte, chosen by name, heads the data of all but the inventory and decides
// whether a UID goes into the frame. UIDs are typed and sent with E0 in front but arrive from the
// reader in reverse, so the decoding tests watch the byte order closely. The scripted tests need
// their answer queued before the run; the card tests keep lock, selection and register state from
// one step to the next.
const std::string kUid = "E0 04 01 00 12 34 56 78";

// An answer frame at address 00 with payload `payload` (status first), as hex text.
std::string answerFrame(const std::string& payload) {
    return link::bytesToHexText(link::readerFrame("00", payload)->bytes);
}

struct Iso15693Commands : PageTest {
    // Inputs given by the case win, and withDefaults fills the others with the page's start-up
    // settings. Without that step the cases would have to spell out every field.
    link::Outcome run(const char* verb, const Inputs& given) {
        const Command& cmd = *findVerb(verb);
        return runCommand(cmd, ctx, withDefaults(cmd, given));
    }
    // Runs `verb` against the answer with payload `payload`; returns the log.
    link::Outcome answered(const char* verb, const std::string& payload,
                           const Inputs& given = {{"uid", kUid}}) {
        reader.answer(answerFrame(payload));
        return run(verb, given);
    }
};

// The UID's place differs by command. A read puts it after first block and count; a write puts it
// between the block numbers and the data, so the length grows from 08 to 10 (sixteen bytes). The
// block lock never carries one, even under flag 22. In a default read, 01 05 means first block 01
// and count 05, while in a write 05 01 is block 05 followed by the count.
TEST_F(Iso15693Commands, FramesOfEveryCommand) {
    struct Case {
        const char* verb;
        Inputs given;
        const char* frame;
    } cases[] = {
        // The page's start-up settings.
        {"iso15693-inventory", {}, "AA 00 04 10 06 00 00 12 BB"},
        {"iso15693-read", {}, "AA 00 04 11 02 01 05 13 BB"},
        {"iso15693-write", {}, "AA 00 08 12 42 05 01 11 22 33 44 18 BB"},
        {"iso15693-lock", {}, "AA 00 03 13 02 05 17 BB"},
        {"iso15693-select", {{"uid", kUid}}, "AA 00 0A 15 22 E0 04 01 00 12 34 56 78 D0 BB"},
        {"iso15693-write-afi", {}, "AA 00 03 17 02 06 10 BB"},
        {"iso15693-lock-afi", {}, "AA 00 02 18 02 18 BB"},
        {"iso15693-write-dsfid", {}, "AA 00 03 19 02 08 10 BB"},
        {"iso15693-lock-dsfid", {}, "AA 00 02 1A 02 1A BB"},
        {"iso15693-system-info", {}, "AA 00 02 1B 02 1B BB"},
        {"iso15693-security", {}, "AA 00 04 1C 02 00 05 1F BB"},
        // "uid": the UID where the row takes it.
        {"iso15693-read",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0C 11 22 01 05 E0 04 01 00 12 34 56 78 D6 BB"},
        {"iso15693-write",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 10 12 22 05 01 E0 04 01 00 12 34 56 78 11 22 33 44 8D BB"},
        {"iso15693-lock", {{"flag", "uid"}}, "AA 00 03 13 22 05 37 BB"},
        {"iso15693-lock-afi",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0A 18 22 E0 04 01 00 12 34 56 78 DD BB"},
        {"iso15693-write-afi",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0B 17 22 06 E0 04 01 00 12 34 56 78 D5 BB"},
        {"iso15693-write-dsfid",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0B 19 22 08 E0 04 01 00 12 34 56 78 D5 BB"},
        {"iso15693-lock-dsfid",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0A 1A 22 E0 04 01 00 12 34 56 78 DF BB"},
        {"iso15693-system-info",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0A 1B 22 E0 04 01 00 12 34 56 78 DE BB"},
        {"iso15693-security",
         {{"flag", "uid"}, {"uid", kUid}},
         "AA 00 0C 1C 22 00 05 E0 04 01 00 12 34 56 78 DA BB"},
        // Other flags leave the UID out, except select, which always sends it.
        {"iso15693-write-dsfid", {{"flag", "TI"}, {"uid", kUid}}, "AA 00 03 19 42 08 50 BB"},
        {"iso15693-read", {{"flag", "Other"}, {"uid", kUid}}, "AA 00 04 11 52 01 05 43 BB"},
        {"iso15693-select",
         {{"flag", "Philips"}, {"uid", kUid}},
         "AA 00 0A 15 02 E0 04 01 00 12 34 56 78 F0 BB"},
        // Fields go out as typed: hexadecimal, separators dropped, no range check.
        {"iso15693-read",
         {{"flag", "TI"}, {"first", "0a"}, {"count", "0 1"}},
         "AA 00 04 11 42 0A 01 5C BB"},
    };
    for (const auto& c : cases) {
        reader.sent.clear();
        const auto outcome = run(c.verb, c.given);
        // With nothing queued, NoAnswer is the expected end: it shows the inputs passed and the
        // frame was sent. The error text is printed in case they did not.
        EXPECT_EQ(outcome.verdict, Verdict::NoAnswer) << c.verb << " " << outcome.error;
        ASSERT_EQ(reader.sent.size(), 1u) << c.verb;
        EXPECT_EQ(reader.sent.front(), c.frame) << c.verb;
    }
}

TEST_F(Iso15693Commands, FlagChoice) {
    const std::pair<const char*, const char*> table[] = {
        {"TI", "42"}, {"Philips", "02"}, {"uid", "22"}, {"Other", "52"}};
    // Together with the loop below, equal sizes ensure that an item added to the page's list
    // without an entry here is noticed.
    ASSERT_EQ(flagItems().size(), std::size(table));
    for (const auto& [item, flag] : table)
        EXPECT_EQ(flagByte(item, "x").value(), flag) << item;
    // Every flag-driven command takes its flag from the one table, from its own list.
    for (const VicinityRow& row : vicinityRows()) {
        for (const auto& [item, flag] : table) {
            // The UID is supplied for all rows, because flag 22 and the select row would refuse to
            // build a payload without it.
            const auto payload = vicinityPayload(
                row, withDefaults(*findVerb(row.verb), {{"flag", item}, {"uid", kUid}}));
            ASSERT_TRUE(payload.ok()) << row.verb;
            // Four digits: the command byte, then the flag byte.
            EXPECT_EQ(payload->substr(0, 4), std::string(row.command) + flag) << row.verb;
        }
    }
    // Ten flag-driven commands. The inventory is not among them, since it builds its payload
    // without this table.
    EXPECT_EQ(vicinityRows().size(), 10u);
}

// Fields are checked for empty text, odd digit count, foreign characters and byte count, and the
// message starts from the label of the field at fault. Flag names must match exactly, so philips
// in lower case is refused. The last case fails on size: 250 data bytes plus command, flag, block
// and count make 254, above the 250 a frame can carry.
TEST_F(Iso15693Commands, RefusalsNameTheFieldAndSendNothing) {
    struct Case {
        const char* verb;
        Inputs given;
        const char* message;  // part of the refusal
    } cases[] = {
        // A lone digit would shift every byte after it: "5" and "1" would make block 51.
        {"iso15693-read",
         {{"first", "5"}, {"count", "1"}},
         "起始块：“5”的十六进制数字个数为奇数，未发送"},
        {"iso15693-read", {{"first", "ZZ"}}, "起始块：“ZZ”不是十六进制数（含有“Z”），未发送"},
        {"iso15693-read", {{"count", ""}}, "块数量：没有输入，未发送"},
        // The flag uid addresses a card: without its UID the frame would name none.
        {"iso15693-read", {{"flag", "uid"}}, "卡的uid信息：没有输入，未发送"},
        {"iso15693-select", {}, "卡的uid信息：没有输入，未发送"},
        {"iso15693-write", {{"data", "11 22 33 4"}}, "要写的数据：“11 22 33 4”"},
        {"iso15693-select", {{"uid", "E0 04 01 00 12 34 56 7"}}, "卡的uid信息：“E0 04 01"},
        {"iso15693-select", {{"uid", "E0 04 01 00 12 34 56"}}, "是 7 个字节，需要 8 个字节"},
        {"iso15693-security", {{"flag", "uid"}, {"uid", "E"}}, "卡uid：“E”"},
        {"iso15693-write-afi", {{"afi", "6"}}, "AFI：“6”"},
        {"iso15693-write-dsfid", {{"dsfid", "0801"}}, "DSFID：“0801”是 2 个字节，需要 1 个字节"},
        {"iso15693-read", {{"flag", "philips"}}, "标志位：“philips”不在列表中"},
        {"iso15693-lock-dsfid", {{"flag", ""}}, "标志位：“”"},
        {"iso15693-write", {{"data", std::string(2 * 250, '1')}}, "卡片写：数据超过一帧的最大长度"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the check below points at the very verb that sent something.
        reader.sent.clear();
        const auto outcome = run(c.verb, c.given);
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.verb;
        EXPECT_NE(shown(outcome.error).find(c.message), std::string::npos) << shown(outcome.error);
        EXPECT_TRUE(reader.sent.empty()) << c.verb;
    }
    // A UID the flag leaves out is not looked at.
    EXPECT_EQ(run("iso15693-read", {{"uid", "E"}}).verdict, Verdict::NoAnswer);
}

// In the cut-short case the count says 02, but the second record has just five of its ten bytes,
// so an error line takes the place of its number. The data line still shows all bytes received,
// including the incomplete ones. A lone status byte is a success with empty count and data.
TEST_F(Iso15693Commands, InventoryListing) {
    // A record is ten bytes: two leading bytes, then the UID with its last byte first. 78 56 34 12
    // 00 01 04 E0 is therefore listed as E0 04 01 00 12 34 56 78.
    const std::string card1 = "00 00 78 56 34 12 00 01 04 E0",
                      card2 = "00 08 21 43 65 87 00 01 04 E0";
    struct Case {
        const char* name;
        std::string payload;
        link::Log lines;  // after the success line
    } cases[] = {
        {"two cards",
         "00 02 " + card1 + card2,
         {"域内的卡片数量为：02",
          "域内的卡片数据为：00007856341200010"
          "4E0000821436587000104E0",
          "第1张卡卡号为：E0 04 01 00 12 34 56 78 ", "第2张卡卡号为：E0 04 01 00 87 65 43 21 ",
          "\r"}},
        // The listing follows the data, not the count; a record cut short is not listed.
        {"a record cut short",
         "00 02 " + card1 + "00 08 21 43 65",
         {"域内的卡片数量为：02",
          "域内的卡片数据为：0000785634120001"
          "04E00008214365",
          "第1张卡卡号为：E0 04 01 00 12 34 56 78 ", "卡号长度非法，无法算出准确的卡号！..", "\r"}},
        {"the count alone", "00 00", {"域内的卡片数量为：00", "域内的卡片数据为：", "\r"}},
        // Nothing of the check byte or the end byte is taken for the count.
        {"no count", "00", {"域内的卡片数量为：", "域内的卡片数据为：", "\r"}},
    };
    for (const auto& c : cases) {
        const auto outcome = answered("iso15693-inventory", c.payload);
        EXPECT_EQ(outcome.verdict, Verdict::Success) << c.name;
        // Stops the test on an empty log, where begin() + 1 below would be out of range.
        ASSERT_FALSE(outcome.log.empty()) << c.name;
        EXPECT_EQ(outcome.log.front(), "操作成功   " + kStamp) << c.name;
        EXPECT_EQ(link::Log(outcome.log.begin() + 1, outcome.log.end()), c.lines) << c.name;
    }
    // The name uid occurs twice, once per card, in listing order. Values are a list of pairs, so a
    // lookup by name would find the first card alone.
    EXPECT_EQ(answered("iso15693-inventory", "00 02 " + card1 + card2).values,
              (Values{{"count", "02"}, {"uid", "E004010012345678"}, {"uid", "E004010087654321"}}));
}

// The byte after the status is the flags, and the remainder is data. System information is then
// cut by position: information flags, eight UID bytes, DSFID, AFI, rest. The log shows the UID as
// received, but the value has it turned round: 78563412 becomes 12345678 even when half of it is
// missing. Commands that return no data log a success line and a bare carriage return, and give no
// values.
TEST_F(Iso15693Commands, AnswersOfTheFlagDrivenCommands) {
    struct Case {
        const char* verb;
        std::string payload;
        link::Log lines;
        Values values;
    } cases[] = {
        {"iso15693-read",
         "00 00 11 22 33 44 55 66 77 88",
         {"操作成功   " + kStamp, "标志位为：00", "读卡返回数据为：1122334455667788\r\n"},
         {{"flags", "00"}, {"block_data", "1122334455667788"}}},
        // An answer without data: its check byte is no flag byte.
        {"iso15693-read",
         "00",
         {"操作成功   " + kStamp, "标志位为：", "读卡返回数据为：\r\n"},
         {{"flags", ""}, {"block_data", ""}}},
        {"iso15693-security",
         "00 00 00 00 01 00 00",
         {"操作成功   " + kStamp, "标志位为：00", "块安全位状态为：0000010000\r\n"},
         {{"flags", "00"}, {"security_status", "0000010000"}}},
        // 42 characters: the other fields are characters 33-38.
        {"iso15693-system-info",
         "00 00 0F 78 56 34 12 00 01 04 E0 08 06 1B 03 01",
         {"操作成功   " + kStamp, "  Flags值为： 00", "  INFO Flags值为： 0F",
          "  卡UID值为： 78563412000104E0", "  DSFID值为： 08", "  AFI值为： 06",
          "  Other fields值为： 1B0301\r\n"},
         {{"flags", "00"},
          {"info_flags", "0F"},
          {"uid", "E004010012345678"},
          {"dsfid", "08"},
          {"afi", "06"},
          {"other", "1B0301"}}},
        // Information flags saying DSFID and AFI are absent move nothing; a short answer shows
        // what is there.
        {"iso15693-system-info",
         "00 00 0C 78 56 34 12",
         {"操作成功   " + kStamp, "  Flags值为： 00", "  INFO Flags值为： 0C",
          "  卡UID值为： 78563412", "  DSFID值为： ", "  AFI值为： ", "  Other fields值为： \r\n"},
         {{"flags", "00"},
          {"info_flags", "0C"},
          {"uid", "12345678"},
          {"dsfid", ""},
          {"afi", ""},
          {"other", ""}}},
        {"iso15693-write", "00", {"写卡操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-lock", "00", {"锁操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-select", "00", {"选择卡操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-write-afi", "00", {"写AFI操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-lock-afi", "00", {"锁定AFI操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-write-dsfid", "00", {"写DSFID操作成功   " + kStamp, "\r"}, {}},
        {"iso15693-lock-dsfid", "00", {"锁定DSFID操作成功   " + kStamp, "\r"}, {}},
    };
    for (const auto& c : cases) {
        const auto outcome = answered(c.verb, c.payload);
        EXPECT_EQ(outcome.verdict, Verdict::Success) << c.verb;
        EXPECT_EQ(outcome.log, c.lines) << c.verb << " " << c.payload;
        EXPECT_EQ(outcome.values, c.values) << c.verb << " " << c.payload;
    }
}

// The opening words differ by command, while the reason comes from the shared table. 94 is the
// second byte of the answer, after the failing status 01.
TEST_F(Iso15693Commands, FailureTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"iso15693-inventory", "操作失败   "},
        {"iso15693-read", "读卡失败   "},
        {"iso15693-write", "写卡失败   "},
        {"iso15693-lock", "锁操作失败   "},
        {"iso15693-select", "选择卡操作失败   "},
        {"iso15693-write-afi", "写AFI操作失败   "},
        {"iso15693-lock-afi", "锁定AFI操作失败   "},
        {"iso15693-write-dsfid", "写DSFID操作失败   "},
        {"iso15693-lock-dsfid", "锁定DSFID操作失败   "},
        {"iso15693-system-info", "操作失败   "},
        {"iso15693-security", "读卡块安全位失败   "},
    };
    for (const auto& [verb, text] : cases) {
        const auto outcome = answered(verb, "01 94");
        EXPECT_EQ(outcome.verdict, Verdict::Failure) << verb;
        // The expected reason is looked up through falsereason, so a reworded table does not break
        // this test; it checks that the right code is passed on.
        EXPECT_EQ(outcome.log, (link::Log{text + kStamp, link::falsereason("94") + "\r\n"}))
            << verb;
        // A failed command must leave no values behind that could be taken for card data.
        EXPECT_TRUE(outcome.values.empty()) << verb;
    }
}

// Against the virtual reader's cards, the way a technician works through the page.
struct VicinityCards : ::testing::Test {
    // Runs after the members below are built, so the reader exists by now. Two cards are placed on
    // purpose: one makes collisions possible and shows whether a command reached its neighbour. An
    // ASSERT failing inside the lambda ends the lambda and not the fixture's set-up.
    void SetUp() override {
        sim->core().with([](sim::ReaderState& s) {
            ASSERT_TRUE(s.hf.placeVicinity(link::pairsToBytes("E004010012345678")).ok());
            ASSERT_TRUE(s.hf.placeVicinity(link::pairsToBytes("E004010087654321")).ok());
        });
    }
    link::Outcome run(const char* verb, const Inputs& given = {}) {
        const Command& cmd = *findVerb(verb);
        return runCommand(cmd, ctx, withDefaults(cmd, given));
    }
    // Must stay above ctx, whose initializer dereferences the pointer. Made without demo cards, so
    // the inventory lists exactly the two placed in SetUp.
    std::unique_ptr<sim::SimReader> sim = sim::makeVirtualReader(sim::Family::Hf, false);
    Context ctx{*sim, nullptr, "00", false, fixedTime};
};

TEST_F(VicinityCards, ListSelectReadWriteAndLock) {
    const auto listed = run("iso15693-inventory");
    ASSERT_EQ(listed.verdict, Verdict::Success);
    // Index 3 follows the success line, the count and the raw data. Using at() turns a shorter log
    // into an exception instead of an invalid read.
    EXPECT_EQ(listed.log.at(3), "第1张卡卡号为：E0 04 01 00 12 34 56 78 ");
    EXPECT_EQ(listed.log.at(4), "第2张卡卡号为：E0 04 01 00 87 65 43 21 ");

    // Two cards answer an unaddressed read at once.
    const auto collided = run("iso15693-read");
    // 84 is the code the simulated reader gives when the answers collide. Commands from here on
    // must either name a card by UID or follow a select.
    EXPECT_EQ(collided.log.at(1), link::falsereason("84") + "\r\n");

    // The UID copied from the card line, blanks and all, selects that card.
    ASSERT_EQ(run("iso15693-select", {{"uid", "E0 04 01 00 12 34 56 78 "}}).verdict,
              Verdict::Success);
    EXPECT_EQ(run("iso15693-write", {{"flag", "Other"}, {"data", "A1 A2 A3 A4"}}).verdict,
              Verdict::Success);
    const auto read = run("iso15693-read", {{"flag", "Other"}, {"first", "05"}, {"count", "01"}});
    // The option flag puts the block's security status before its data.
    EXPECT_EQ(read.log.at(2), "读卡返回数据为：00A1A2A3A4\r\n");

    ASSERT_EQ(run("iso15693-lock", {{"flag", "Other"}}).verdict, Verdict::Success);
    // No block is given, so this write goes to the default block 05, the one just locked.
    // Addressing by UID shows that the lock holds however the card is reached.
    const auto refused = run("iso15693-write", {{"flag", "uid"}, {"uid", "E004010012345678"}});
    EXPECT_EQ(refused.verdict, Verdict::Failure);
    EXPECT_EQ(refused.log.at(1), link::falsereason("94") + "\r\n");
    // Asks for blocks 04 to 06. One status byte each gives 00 01 00, with the locked block 05 in
    // the middle.
    const auto security =
        run("iso15693-security", {{"flag", "Other"}, {"first", "04"}, {"count", "03"}});
    EXPECT_EQ(security.log.at(2), "块安全位状态为：000100\r\n");

    // The lock row sends no UID: under "uid" the reader answers that the command is malformed.
    const auto noUid = run("iso15693-lock", {{"flag", "uid"}});
    EXPECT_EQ(noUid.log.at(1), link::falsereason("85") + "\r\n");
    // "uid" with an empty UID field is refused before it reaches the reader.
    EXPECT_EQ(run("iso15693-read", {{"flag", "uid"}}).verdict, Verdict::BadInput);
}

TEST_F(VicinityCards, AfiDsfidAndSystemInformation) {
    const Inputs card{{"flag", "uid"}, {"uid", "E004010087654321"}};
    // Adds the card's flag and UID to the inputs of a single step. insert leaves existing keys
    // alone, so an entry passed in would win over the card's. The argument is taken by value, and
    // the caller's inputs stay as they were.
    auto with = [&](Inputs more) {
        more.insert(card.begin(), card.end());
        return more;
    };
    EXPECT_EQ(run("iso15693-write-afi", with({{"afi", "3C"}})).verdict, Verdict::Success);
    EXPECT_EQ(run("iso15693-write-dsfid", with({{"dsfid", "5A"}})).verdict, Verdict::Success);
    // Both registers are locked after their writes, since a locked register takes no further
    // value.
    EXPECT_EQ(run("iso15693-lock-afi", card).verdict, Verdict::Success);
    EXPECT_EQ(run("iso15693-lock-dsfid", card).verdict, Verdict::Success);
    // The refusal carries the same code, 94, as a write to a locked block.
    EXPECT_EQ(run("iso15693-write-afi", with({{"afi", "00"}})).log.at(1),
              link::falsereason("94") + "\r\n");
    EXPECT_EQ(run("iso15693-write-dsfid", with({{"dsfid", "00"}})).verdict, Verdict::Failure);

    const auto info = run("iso15693-system-info", card);
    ASSERT_EQ(info.verdict, Verdict::Success);
    EXPECT_EQ(info.log.at(3), "  卡UID值为： 21436587000104E0");
    // 5A and 3C are the values from before the locks, so the two refused writes of 00 left no
    // trace.
    EXPECT_EQ(info.log.at(4), "  DSFID值为： 5A");
    EXPECT_EQ(info.log.at(5), "  AFI值为： 3C");
    // Index 2 comes after the flags and information flags. The value has the UID in the order it
    // is typed, unlike the log line above, so it can be used as input again.
    EXPECT_EQ(info.values.at(2), (std::pair<std::string, std::string>{"uid", "E004010087654321"}));
    // The other card kept its own.
    const auto other = run("iso15693-system-info", {{"flag", "uid"}, {"uid", "E004010012345678"}});
    // AFI is still 00 on this card, which shows that the addressed writes reached the other one
    // alone.
    EXPECT_EQ(other.log.at(5), "  AFI值为： 00");
}

}  // namespace
}  // namespace orvanta::pages::test

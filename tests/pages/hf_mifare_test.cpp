// The page "S50/S70": frames, answer lines and values, refusals, and the cards of the virtual
// reader read, written, counted and halted.
#include "pages/hf_mifare.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;
using Values = std::vector<std::pair<std::string, std::string>>;

// Checks the S50/S70 verbs at three depths: the frame a set of inputs produces, the log lines and
// values an answer is turned into, and the effect on a simulated card. The scripted tests look at
// one direction at a time, so the frame test queues no answers and the answer test ignores the
// frames. The tests on the virtual reader chain verbs, and there the order counts, because keys,
// block contents and the halted state stay on the card between calls.
const std::string kEnd = "\r\n";
const std::string kZeros16 = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// The mode byte is the request plus twice the key choice: request 1 (all) adds 01 and key 1 (b)
// adds 02, so all with b gives 03. Digits and words are both accepted, and an unknown word on
// either side is an error, not a default.
TEST(MifareMode, FromTheRadioPairs) {
    struct Case {
        const char *request, *key, *mode;
    } cases[] = {
        {"0", "0", "00"}, {"1", "0", "01"},   {"0", "1", "02"},
        {"1", "1", "03"}, {"all", "b", "03"}, {"idle", "a", "00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(*mifareMode(c.request, c.key), c.mode) << c.request << c.key;
    EXPECT_FALSE(mifareMode("both", "a").ok());
    EXPECT_FALSE(mifareMode("idle", "c").ok());
}

// The length byte counts the command and its data, and the byte before BB is the XOR of address,
// length, command and data. For the first read, 0A covers 20, mode, count, start block and six key
// bytes, and 0A^20^04^10 is 3E, as six FF cancel out. At address 10 with mode 03 the same read
// ends in 2D. The value commands carry a sector where read and write have count and start block.
TEST_F(PageTest, MifareFramesAtTwoAddresses) {
    struct Case {
        const char* verb;
        Inputs inputs;
        const char* address;
        std::string frame;
    } cases[] = {
        {"mifare-read", {}, "00", "AA 00 0A 20 00 04 10 FF FF FF FF FF FF 3E BB"},
        {"mifare-read",
         {{"request", "1"}, {"key-type", "1"}},
         "10",
         "AA 10 0A 20 03 04 10 FF FF FF FF FF FF 2D BB"},
        {"mifare-write",
         {{"data", kZeros16}},
         "00",
         "AA 00 1A 21 00 01 10 FF FF FF FF FF FF " + kZeros16 + " 2A BB"},
        {"value-init", {}, "00", "AA 00 0D 22 00 01 FF FF FF FF FF FF 00 88 00 00 A6 BB"},
        {"value-add",
         {{"request", "all"}},
         "11",
         "AA 11 0D 24 01 01 FF FF FF FF FF FF 00 20 00 00 18 BB"},
        {"value-subtract",
         {{"key-type", "b"}, {"key", "A0A1A2A3A4A5"}, {"value", "01-00-00-00"}},
         "00",
         "AA 00 0D 23 02 01 A0 A1 A2 A3 A4 A5 01 00 00 00 2D BB"},
        {"mifare-card-number", {}, "00", "AA 00 03 25 26 00 00 BB"},
        {"mifare-card-number", {{"request", "1"}, {"halt", "1"}}, "10", "AA 10 03 25 52 01 65 BB"},
        {"mifare-halt", {}, "00", "AA 00 01 06 07 BB"},
    };
    for (const auto& c : cases) {
        reader.sent.clear();
        ctx.address = c.address;
        const auto outcome = runVerb(ctx, c.verb, c.inputs);
        // No answer is queued, so the verdict cannot be Success. What matters here is that the
        // inputs were accepted and a frame went out.
        EXPECT_NE(outcome.verdict, Verdict::BadInput) << outcome.error;
        // Has to stop the test, because the next line indexes the list.
        ASSERT_EQ(reader.sent.size(), 1u) << c.verb;
        EXPECT_EQ(reader.sent[0], c.frame) << c.verb;
    }
}

// After status 00, the first four bytes are the card number and the rest is block data or the
// remaining value. The card-number verb differs: a leading byte says one card (00) or several
// (01), and the number follows it. After status 01, the second byte picks the reason line, for
// example 8C for failed authentication.
TEST_F(PageTest, MifareAnswerLinesAndValues) {
    const std::string block = "00112233445566778899AABBCCDDEEFF";
    struct Case {
        const char* verb;
        std::string answer;  // status and data
        Verdict verdict;
        Log log;
        Values values = {};
    } cases[] = {
        {"mifare-read",
         "00 12345678" + block,
         Verdict::Success,
         {"操作成功   " + kStamp, "卡号为:12345678", "卡的数据为:" + block + kEnd},
         {{"card_number", "12345678"}, {"block_data", block}}},
        {"mifare-write",
         "00 12345678",
         Verdict::Success,
         {"操作成功   " + kStamp, "卡号为:12345678"},
         {{"card_number", "12345678"}}},
        {"mifare-write",
         "01 8C",
         Verdict::Failure,
         {"读卡失败   " + kStamp, "密码认证没通过...." + kEnd}},
        {"mifare-card-number",
         "00 00 A1B2C3D4",
         Verdict::Success,
         {"操作成功   " + kStamp + kEnd, "返回卡号为:A1B2C3D4",
          "检测到的卡的数量为一张卡.." + kEnd},
         {{"card_number", "A1B2C3D4"}, {"cards", "one"}}},
        {"mifare-card-number",
         "00 01 A1B2C3D4",
         Verdict::Success,
         {"操作成功   " + kStamp + kEnd, "返回卡号为:A1B2C3D4",
          "检测到的卡的数量为多张卡.." + kEnd},
         {{"card_number", "A1B2C3D4"}, {"cards", "several"}}},
        {"mifare-card-number",
         "00 02 A1B2C3D4",
         Verdict::Success,  // neither: no count line
         {"操作成功   " + kStamp + kEnd, "返回卡号为:A1B2C3D4"},
         {{"card_number", "A1B2C3D4"}}},
        {"mifare-card-number",
         "01 83",
         Verdict::Failure,
         {"读卡号操作失败   " + kStamp, "卡不存在...." + kEnd}},
        {"value-init",
         "00 12345678",
         Verdict::Success,
         {"操作成功   " + kStamp, "返回卡ID号为:12345678" + kEnd},
         {{"card_number", "12345678"}}},
        {"value-add",
         "00 12345678 00400000",
         Verdict::Success,
         {"操作成功   " + kStamp, "返回卡ID号为:12345678", "剩余值为为: 00400000" + kEnd},
         {{"card_number", "12345678"}, {"value", "00400000"}}},
        {"value-subtract",
         "01 83",
         Verdict::Failure,
         {"读卡失败   " + kStamp, "卡不存在...." + kEnd}},
        {"mifare-halt", "00", Verdict::Success, {"HALT操作成功   " + kStamp + kEnd}},
        {"mifare-halt",
         "01 83",
         Verdict::Failure,
         {"HALT操作失败   " + kStamp, "卡不存在...." + kEnd}},
        // A short answer shows what is there.
        {"mifare-read",
         "00 1234",
         Verdict::Success,
         {"操作成功   " + kStamp, "卡号为:1234", "卡的数据为:" + kEnd},
         {{"card_number", "1234"}, {"block_data", ""}}},
    };
    for (const auto& c : cases) {
        reader.answerPayload(c.answer);
        // The write verb needs sixteen data bytes to get as far as sending. The other verbs are
        // handed the same input and take no notice of it.
        const auto outcome = runVerb(ctx, c.verb, {{"data", kZeros16}});
        EXPECT_EQ(outcome.verdict, c.verdict) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.log, c.log) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.values, c.values) << c.verb << " " << c.answer;
    }
}

// The data length is tied to the count: with count 02 the default sixteen bytes are refused,
// because two blocks need 32. The key is measured in digits and the other fields in bytes, which
// is why the messages differ in wording.
TEST_F(PageTest, MifareFieldsMustHoldTheirBytes) {
    struct Case {
        const char* verb;
        Inputs inputs;
        std::string message;
    } cases[] = {
        // A five-byte key would take the first data byte as its sixth.
        {"mifare-write", {{"key", "FF FF FF FF FF"}}, "密钥：有10位十六进制数字，需要12位"},
        {"mifare-write", {{"data", "FF"}}, "需要录入数据：“FF”是 1 个字节，需要 16 个字节"},
        {"mifare-write", {{"count", "02"}}, "”是 16 个字节，需要 32 个字节"},
        {"mifare-read", {{"start", "1"}}, "起始块：“1”的十六进制数字个数为奇数"},
        {"mifare-read", {{"count", "0004"}}, "块的数量：“0004”是 2 个字节，需要 1 个字节"},
        {"mifare-read", {{"count", "ZZ"}}, "块的数量：“ZZ”不是十六进制数（含有“Z”）"},
        {"value-init", {{"value", "88 00 00"}}, "初始值：“88 00 00”是 3 个字节，需要 4"},
        {"value-add", {{"sector", ""}}, "扇区：没有输入，未发送"},
        {"value-subtract", {{"key", "A0A1A2A3A4A5A6"}}, "密钥：有14位十六进制数字，需要12位"},
        {"mifare-card-number", {{"halt", "maybe"}}, "halt"},
        {"mifare-read", {{"request", "some"}}, "request"},
    };
    for (const auto& c : cases) {
        const auto outcome = runVerb(ctx, c.verb, c.inputs);
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.verb;
        EXPECT_NE(shown(outcome.error).find(c.message), std::string::npos) << shown(outcome.error);
    }
    // Checked once after the loop, so a single frame sent by any case fails the test.
    EXPECT_TRUE(reader.sent.empty());
}

// The demo field holds an S50 card with transport keys (and an Ultralight card).
struct MifareOnTheVirtualReader : ::testing::Test {
    // Declared before ctx, whose initializer dereferences it; members are initialized in
    // declaration order. The member shares its name with the namespace, which works because a name
    // in front of :: is not looked up among variables.
    std::unique_ptr<sim::SimReader> sim = sim::makeVirtualReader(sim::Family::Hf);
    Context ctx{*sim, nullptr, "00", false, fixedTime};

    // Returns the first value of that name. The text (none) keeps a missing value apart from one
    // that is present but empty.
    std::string value(const link::Outcome& o, const std::string& name) {
        for (const auto& [n, v] : o.values) {
            if (n == name)
                return v;
        }
        return "(none)";
    }
};

TEST_F(MifareOnTheVirtualReader, BlocksWithKeyAAndKeyB) {
    const std::string data = "0102030405060708090A0B0C0D0E0F10";
    // Block numbers are hexadecimal, so 10 is block 16, the first of sector 4, and 13 is that
    // sector's trailer.
    ASSERT_EQ(runVerb(ctx, "mifare-write", {{"start", "10"}, {"data", data}}).verdict,
              Verdict::Success);
    // The count is given because the default of 04 would return the trailer too, and the
    // comparison with one block would fail.
    const auto read = runVerb(ctx, "mifare-read", {{"start", "10"}, {"count", "01"}});
    EXPECT_EQ(value(read, "block_data"), data);

    // Key B opens nothing while the trailer lets it be read; make it a key: access bits 7F 07 88.
    const std::string trailer = "FFFFFFFFFFFF 7F078869 B0B1B2B3B4B5";
    ASSERT_EQ(runVerb(ctx, "mifare-write", {{"start", "13"}, {"data", trailer}}).verdict,
              Verdict::Success);
    const Inputs keyB{{"key-type", "1"}, {"key", "B0 B1 B2 B3 B4 B5"}, {"start", "11"}};
    Inputs writeB = keyB;
    writeB["data"] = std::string(32, 'A');
    EXPECT_EQ(runVerb(ctx, "mifare-write", writeB).verdict, Verdict::Success);
    Inputs readB = keyB;
    // Four blocks from 11 would run over the trailer at 13 and into the next sector.
    readB["count"] = "01";
    EXPECT_EQ(value(runVerb(ctx, "mifare-read", readB), "block_data"), std::string(32, 'A'));

    readB["key"] = "FF FF FF FF FF FF";  // the wrong key B: the card refuses it
    const auto refused = runVerb(ctx, "mifare-read", readB);
    EXPECT_EQ(refused.verdict, Verdict::Failure);
    EXPECT_EQ(refused.log.back(), "密码认证没通过...." + kEnd);
}

TEST_F(MifareOnTheVirtualReader, ValueBlockInitAddSubtract) {
    // Add and subtract work on what is stored, so the block has to be initialized first. In the
    // second byte 88 + 20 gives A8, and A8 - 08 gives A0; no carry leaves that byte.
    ASSERT_EQ(runVerb(ctx, "value-init").verdict, Verdict::Success);  // 00 88 00 00
    EXPECT_EQ(value(runVerb(ctx, "value-add"), "value"), "00A80000");
    EXPECT_EQ(value(runVerb(ctx, "value-subtract", {{"value", "00 08 00 00"}}), "value"),
              "00A00000");
    // The value block of sector 1 is block 4: value, its inverse, value, address bytes.
    const auto block = runVerb(ctx, "mifare-read", {{"start", "04"}, {"count", "01"}});
    // The inverse of 00A00000 is FF5FFFFF, and the address 04 alternates with its inverse FB.
    EXPECT_EQ(value(block, "block_data"), "00A00000FF5FFFFF00A0000004FB04FB");
}

TEST_F(MifareOnTheVirtualReader, CardNumberHaltAndWakeUp) {
    auto number = runVerb(ctx, "mifare-card-number");
    EXPECT_EQ(value(number, "cards"), "several");  // the S50 and the Ultralight
    const std::string serial = value(number, "card_number");
    // The halt frame names no card, so it depends on the card-number request before it having
    // picked one.
    EXPECT_EQ(runVerb(ctx, "mifare-halt").verdict, Verdict::Success);
    // The halted card is quiet to Idle requests; All wakes it.
    EXPECT_EQ(runVerb(ctx, "mifare-read").verdict, Verdict::Failure);
    // Comparing with the serial noted earlier shows that the woken card is the one that was
    // halted.
    EXPECT_EQ(value(runVerb(ctx, "mifare-read", {{"request", "all"}}), "card_number"), serial);
}

}  // namespace
}  // namespace orvanta::pages::test

// Type B and identity-card commands: frames, answer lines, the exchange's own status table, the
// refusal of data a frame cannot hold, and cards of the virtual reader.
#include "pages/hf_type_b.h"

#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// Checks the Type B and identity-card verbs from both ends: inputs to frames and answer payloads
// to lines, values and page fields, then one session on a simulated identity card. Most verbs
// share the usual judging of status bytes, while the exchange has its own table and gets a test
// for it. In the session the order is binding: Attrib with the card's own number has to succeed
// before an exchange is answered. The exchange also puts a byte count in front of its data, which
// is why five data bytes make a frame length of 07.
TEST_F(PageTest, TypeBFrames) {
    struct Case {
        const char* verb;
        Inputs inputs;
        const char* frame;
    } cases[] = {
        {"typeb-request", {}, "AA 00 01 09 08 BB"},
        {"typeb-attrib", {}, "AA 00 05 0B 41 30 0A 10 65 BB"},
        {"typeb-attrib", {{"id", "12345678"}}, "AA 00 05 0B 12 34 56 78 06 BB"},
        {"typeb-reset", {}, "AA 00 01 0C 0D BB"},
        {"typeb-exchange", {}, "AA 00 05 0D 03 05 00 00 0E BB"},
        {"typeb-exchange", {{"data", ""}}, "AA 00 02 0D 00 0F BB"},
        {"typeb-exchange", {{"data", "00-84-00-00-08"}}, "AA 00 07 0D 05 00 84 00 00 08 83 BB"},
        {"idcard-id", {}, "AA 00 01 26 27 BB"},
        {"idcard-file-id", {}, "AA 00 01 27 26 BB"},
    };
    for (const auto& c : cases) {
        // The frames pile up in the list, so it is emptied to let the comparison cover this run
        // alone.
        reader.sent.clear();
        runVerb(ctx, c.verb, c.inputs);
        EXPECT_EQ(reader.sent, (std::vector<std::string>{c.frame})) << c.verb;
    }
}

// A trailing data byte after a good Attrib status is ignored. For the identity numbers, the
// announced length is skipped but not enforced: 08 followed by four bytes shows those four. The
// fields column is filled by the reset alone, which hands its serial to Edit76.
TEST_F(PageTest, TypeBAnswerLines) {
    // Twelve bytes, matching the 0C in front of it in the request's answer. The length is shown as
    // received and the data follow it.
    const std::string atqb = "5041300A1000000000008171";
    struct Case {
        const char* verb;
        std::string answer;  // payload of the answer frame; empty: no answer
        Verdict verdict;
        Log lines;
        Values values;
        Fields fields;
    } cases[] = {
        {"typeb-request",
         "000C" + atqb,
         Verdict::Success,
         {"操作成功   " + kStamp + "\r\n", "卡片复位数据的长度为:0C",
          "返回操作后的数据为:" + atqb + "\r\n"},
         {{"reset_data_length", "0C"}, {"reset_data", atqb}},
         {}},
        {"typeb-request",
         "0183",
         Verdict::Failure,
         {"操作失败   " + kStamp, "卡不存在....\r\n"},
         {},
         {}},
        {"typeb-attrib",
         "0000",
         Verdict::Success,
         {"操作成功、复位成功   " + kStamp + "\r\n"},
         {},
         {}},
        {"typeb-attrib",
         "02",
         Verdict::Failure,
         {"数据丢包，流水校验出错   " + kStamp + "\r\n"},
         {},
         {}},
        {"typeb-reset",
         "0012345678",
         Verdict::Success,
         {"操作成功   " + kStamp + "\r\n", "卡的序列号为：12345678\r\n"},
         {{"serial_number", "12345678"}},
         {{"Edit76", "12345678"}}},
        // The number starts after the first data byte (its length).
        {"idcard-id",
         "00080102030405060708",
         Verdict::Success,
         {"操作成功   " + kStamp, "返回卡号为:0102030405060708\r\n"},
         {{"id", "0102030405060708"}},
         {}},
        {"idcard-file-id",
         "00081112131415161718",
         Verdict::Success,
         {"操作成功   " + kStamp, "返回卡号为:1112131415161718\r\n"},
         {{"file_id", "1112131415161718"}},
         {}},
        {"idcard-id",
         "000801020304",
         Verdict::Success,
         {"操作成功   " + kStamp, "返回卡号为:01020304\r\n"},
         {{"id", "01020304"}},
         {}},
        {"idcard-id",
         "0190",
         Verdict::Failure,
         {"读卡号操作失败   " + kStamp, "卡不支持这个命令....\r\n"},
         {},
         {}},
        {"idcard-id",
         "",
         Verdict::NoAnswer,
         {"通讯错误，没有接收到数据..   " + kStamp + "\r\n"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        // An empty answer queues nothing. As each earlier run has used up its own answer, the verb
        // then meets silence.
        if (!c.answer.empty())
            reader.answerPayload(c.answer);
        const auto outcome = runVerb(ctx, c.verb);
        EXPECT_EQ(outcome.verdict, c.verdict) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.log, c.lines) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.values, c.values) << c.verb << " " << c.answer;
        EXPECT_EQ(outcome.fields, c.fields) << c.verb << " " << c.answer;
    }
}

// The exchange judges its answer by its own table, for every status but 00.
TEST_F(PageTest, TypeBExchangeStatusTable) {
    struct Case {
        std::string answer;  // empty: no answer
        Verdict verdict;
        Log lines;
    } cases[] = {
        {"0050000000009000",
         Verdict::Success,
         {"操作成功   " + kStamp, "操作后的数据串为：50000000009000\r\n"}},
        {"00", Verdict::Success, {"操作成功   " + kStamp, "操作后的数据串为：\r\n"}},
        {"018F",
         Verdict::Failure,
         {"操作失败   " + kStamp, "Reader received unknown command....\r\n"}},
        {"0180", Verdict::Failure, {"操作失败   " + kStamp, "参数设置成功.....\r\n"}},
        {"0196", Verdict::Failure, {"操作失败   " + kStamp, "写操作不成功....\r\n"}},
        {"0110", Verdict::Failure, {"操作失败   " + kStamp}},
        {"0186", Verdict::Failure, {"操作失败   " + kStamp}},
        {"0283", Verdict::Failure, {"操作失败   " + kStamp, "卡不存在....\r\n"}},
        {"", Verdict::NoAnswer, {"操作失败   " + kStamp, "无数据接收..\r\n"}},
    };
    for (const auto& c : cases) {
        if (!c.answer.empty())
            reader.answerPayload(c.answer);
        const auto outcome = runVerb(ctx, "typeb-exchange");
        EXPECT_EQ(outcome.verdict, c.verdict) << c.answer;
        EXPECT_EQ(outcome.log, c.lines) << c.answer;
    }
    // Bytes that are not one whole frame (here a bad check byte) are damaged, whatever they hold.
    reader.answer("AA00020183FFBB");
    const auto damaged = runVerb(ctx, "typeb-exchange");
    EXPECT_EQ(damaged.verdict, Verdict::Failure);
    EXPECT_EQ(damaged.log, (Log{"数据丢包，流水校验出错   " + kStamp + "\r\n"}));
}

// The limit follows from the length byte, which reaches FA (250) at most. Command and byte count
// take two of those, leaving 248 for data. An odd number of digits and characters that are not
// hexadecimal are refused as well, with the field's label in front of the reason.
TEST_F(PageTest, TypeBExchangeRefusesDataNoFrameHolds) {
    const Command& exchange = *findVerb("typeb-exchange");
    struct Case {
        std::string data;
        const char* why;
    } cases[] = {
        {std::string(2 * 249, '0'), "248"},
        {std::string(3 * 300, 'F'), "248"},
        {"05 00 0", "“05 00 0”的十六进制数字个数为奇数"},
        {"05 ZZ", "“05 ZZ”不是十六进制数（含有“Z”）"},
    };
    for (const auto& c : cases) {
        // Calls prepare directly, which needs no reader: it yields either a job or the refusal.
        const auto job = exchange.prepare({{"data", c.data}}, "00");
        ASSERT_FALSE(job.ok()) << c.why;
        // A search backwards from position 0 can match only at the start, so this demands that the
        // message begins with the label.
        EXPECT_EQ(shown(job.error()).rfind("数据：", 0), 0u) << shown(job.error());
        EXPECT_NE(shown(job.error()).find(c.why), std::string::npos) << shown(job.error());
    }
    EXPECT_EQ(runVerb(ctx, "typeb-exchange", {{"data", std::string(2 * 249, '0')}}).verdict,
              Verdict::BadInput);
    const auto attrib = runVerb(ctx, "typeb-attrib", {{"id", "41 30 0A 1"}});
    EXPECT_EQ(attrib.verdict, Verdict::BadInput);
    EXPECT_EQ(shown(attrib.error), "卡ID号：“41 30 0A 1”的十六进制数字个数为奇数，未发送");
    // Has to stand before the run below, which does send a frame.
    EXPECT_TRUE(reader.sent.empty());
    // 248 bytes make the longest frame there is: 255 bytes, length byte FA.
    runVerb(ctx, "typeb-exchange", {{"data", std::string(2 * 248, '0')}});
    ASSERT_EQ(reader.sent.size(), 1u);
    // Each byte is two digits and a blank, with no blank after the last: 255 * 3 - 1 characters.
    // The 250 counted bytes are joined by AA, address, length, check byte and BB.
    EXPECT_EQ(reader.sent[0].size(), 255u * 3 - 1);
    EXPECT_EQ(reader.sent[0].substr(0, 14), "AA 00 FA 0D F8");
}

TEST(TypeBEndToEnd, RequestAttribExchangeAndIdentityCard) {
    auto sim = sim::makeVirtualReader(sim::Family::Hf, false);
    sim->core().with([](sim::ReaderState& s) {
        // The three arguments come back later as the Attrib number, the identity number and the
        // file number. A failed ASSERT in here leaves the lambda, not the test.
        ASSERT_TRUE(s.hf.placeIdentityCard(link::pairsToBytes("5A6B7C8D"),
                                           link::pairsToBytes("1020304050607080"),
                                           link::pairsToBytes("0A0B0C0D0E0F1011"))
                        .ok());
    });
    Context ctx{*sim, nullptr, "00", false, fixedTime};

    // The request answers the card's ATQB: 50, PUPI, ...
    const auto request = runVerb(ctx, "typeb-request");
    ASSERT_EQ(request.verdict, Verdict::Success);
    // Ten digits: the leading 50 and the four number bytes. The values hold the length at index 0
    // and the data at index 1.
    EXPECT_EQ(request.values.at(1).second.substr(0, 10), "505A6B7C8D");

    // Before Attrib the card takes only requests; after it, commands as well.
    const Inputs challenge{{"data", "00 84 00 00 08"}};
    EXPECT_EQ(runVerb(ctx, "typeb-exchange", challenge).log.back(), "卡不存在....\r\n");
    EXPECT_EQ(runVerb(ctx, "typeb-attrib").log.back(), "卡不存在....\r\n") << "default id 41300A10";
    ASSERT_EQ(runVerb(ctx, "typeb-attrib", {{"id", "5A 6B 7C 8D"}}).verdict, Verdict::Success);
    const auto answered = runVerb(ctx, "typeb-exchange", challenge);
    ASSERT_EQ(answered.verdict, Verdict::Success);
    EXPECT_EQ(answered.values.front().second.size(), 20u);
    EXPECT_EQ(answered.values.front().second.substr(16), "9000");

    EXPECT_EQ(runVerb(ctx, "idcard-id").values, (Values{{"id", "1020304050607080"}}));
    EXPECT_EQ(runVerb(ctx, "idcard-file-id").values, (Values{{"file_id", "0A0B0C0D0E0F1011"}}));

    // The reset's serial is what Attrib needs.
    const auto reset = runVerb(ctx, "typeb-reset");
    EXPECT_EQ(reset.fields, (Fields{{"Edit76", "5A6B7C8D"}}));
    // Feeds the number straight from the reset's field into Attrib, the way the two verbs are
    // meant to be chained.
    EXPECT_EQ(runVerb(ctx, "typeb-attrib", {{"id", reset.fields.front().second}}).verdict,
              Verdict::Success);

    // With the card gone the reader itself still answers, so this is a refusal with a reason and
    // not NoAnswer.
    sim->core().with([](sim::ReaderState& s) { s.hf.clear(); });
    EXPECT_EQ(runVerb(ctx, "idcard-id").log,
              (Log{"读卡号操作失败   " + kStamp, "卡不存在....\r\n"}));
}

}  // namespace
}  // namespace orvanta::pages::test

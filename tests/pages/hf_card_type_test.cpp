// The card-type report and the detection that feeds it, alone and on the virtual reader's cards.
#include "pages/hf_card_type.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Log;
using link::Verdict;

// Feeds ready-made texts to checkcard, then runs the card-type verb through detect, against a
// scripted reader and against virtual ones. Detection turns the reader's answers into a two-digit
// type code and an ID, which come out both as log lines and as the values card_type and card_id.
// The scripted reader hands out its queued answers in order, so a test must queue them in the
// order in which detection asks.
const std::string kEnd = "\r\n";

// The two characters after AA pick the wording and also how much ID is taken: AA01123456789A gives
// 12345678, since code 01 stops after eight digits. An unlisted code, or a text too short to hold
// one, gives no report at all. That differs from AA01, whose report exists with an empty ID.
TEST(CheckCard, ReportByTypeCode) {
    struct Case {
        const char* text;
        std::optional<Log> report;
    } cases[] = {
        {"AA0112345678", Log{"检测到S50/S70卡", "卡的ID号码为： 12345678" + kEnd}},
        {"AA01123456789A", Log{"检测到S50/S70卡", "卡的ID号码为： 12345678" + kEnd}},
        {"AA0204112233445566",
         Log{"检测到Ultralight/desfire卡", "卡的ID号码为： 04112233445566" + kEnd}},
        {"AA0341300A10", Log{"检测到ISO 14443 B卡", "卡的ID号码为： 41300A10" + kEnd}},
        {"AA040102030405060708",
         Log{"中华人民共和国第二代身份证..", "身份证卡的ID号码为： 0102030405060708" + kEnd}},
        {"AA05E004010012345678",
         Log{"检测到ISO 15693卡", "卡的ID号码为： E004010012345678" + kEnd}},
        {"AA051234",
         Log{"检测到ISO 15693卡", "卡的ID号码为： 1234" + kEnd}},  // shorter: what is there
        {"AA01", Log{"检测到S50/S70卡", "卡的ID号码为： " + kEnd}},
        {"AA0A12345678", std::nullopt},
        {"AA0a12345678", std::nullopt},  // compared exactly
        {"AA0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkcard(c.text), c.report) << c.text;
}

link::Outcome detect(Context& ctx) {
    const Command* c = findVerb("card-type");
    EXPECT_NE(c, nullptr);
    return runCommand(*c, ctx, {});
}

TEST_F(PageTest, DetectionAsksFamilyByFamily) {
    reader.answerPayload("01 83");  // no Type A card
    reader.answerPayload("01 83");  // no identity card
    // Status 00, length 0C, then twelve bytes: 50, the ID 41300A10 and seven more. The ID is cut
    // from behind the 50.
    reader.answerPayload("00 0C 50 41300A10 00000000 000000");
    const auto outcome = detect(ctx);
    // The identity question (26) has to precede the Type B one (09). An identity card answers a
    // Type B request too, so the other order would report it as type 03.
    EXPECT_EQ(reader.sent, (std::vector<std::string>{"AA 00 03 25 26 00 00 BB", "AA 00 01 26 27 BB",
                                                     "AA 00 01 09 08 BB"}));
    EXPECT_EQ(outcome.verdict, Verdict::Success);
    EXPECT_EQ(outcome.log, (Log{"检测到ISO 14443 B卡", "卡的ID号码为： 41300A10" + kEnd}));
    EXPECT_EQ(outcome.values, (std::vector<std::pair<std::string, std::string>>{
                                  {"card_type", "03"}, {"card_id", "41300A10"}}));
}

TEST_F(PageTest, DetectionEndsOnSilenceOrDamage) {
    const auto silent = detect(ctx);
    EXPECT_EQ(silent.verdict, Verdict::NoAnswer);
    EXPECT_EQ(silent.log, Log{"通讯错误，没有接收到数据..   " + kStamp + kEnd});
    // Silence ends the run after one frame, whereas the refusal 01 83 moves on to the next family.
    EXPECT_EQ(reader.sent.size(), 1u);

    reader.answerPayload("01 83");
    reader.answerPayload("07");
    const auto damaged = detect(ctx);
    EXPECT_EQ(damaged.verdict, Verdict::Failure);
    EXPECT_EQ(damaged.log, Log{"数据丢包，流水校验出错   " + kStamp + kEnd});

    // One refusal for each of the four questions. With fewer queued, the run would meet silence
    // and end as NoAnswer.
    for (int i = 0; i < 4; ++i)
        reader.answerPayload("01 83");
    const auto none = detect(ctx);
    EXPECT_EQ(none.verdict, Verdict::Failure);
    EXPECT_EQ(none.log, Log{"未检测到卡   " + kStamp + kEnd});
}

TEST(CardTypeOnTheVirtualReader, EachFamily) {
    struct Case {
        const char* name;
        void (*place)(sim::HfField&);
        const char* code;
        const char* id;
    } cases[] = {
        {"S50",
         [](sim::HfField& f) {
             (void)f.placeMifare(sim::MifareKind::S50, {0x12, 0x34, 0x56, 0x78});
         },
         "01", "12345678"},
        {"Ultralight",
         [](sim::HfField& f) {
             (void)f.placeUltralight({0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
         },
         "02", "04112233445566"},
        {"Type B",
         [](sim::HfField& f) {
             (void)f.placeTypeB({0x41, 0x30, 0x0A, 0x10});
         },
         "03", "41300A10"},
        {"identity card",
         [](sim::HfField& f) {
             (void)f.placeIdentityCard({0x41, 0x30, 0x0A, 0x10}, {1, 2, 3, 4, 5, 6, 7, 8});
         },
         "04", "0102030405060708"},
        {"ISO 15693",
         [](sim::HfField& f) {
             (void)f.placeVicinity({0xE0, 0x04, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78});
         },
         "05", "E004010012345678"},
    };
    for (const auto& c : cases) {
        // A new reader for each card, made with false so that no demo card lies in the field and
        // answers first.
        auto sim = sim::makeVirtualReader(sim::Family::Hf, false);
        sim->core().with([&](sim::ReaderState& s) { c.place(s.hf); });
        Context ctx{*sim, nullptr, "00", false, fixedTime};
        const auto outcome = detect(ctx);
        EXPECT_EQ(outcome.verdict, Verdict::Success) << c.name;
        EXPECT_EQ(outcome.values, (std::vector<std::pair<std::string, std::string>>{
                                      {"card_type", c.code}, {"card_id", c.id}}))
            << c.name;
    }
    auto empty = sim::makeVirtualReader(sim::Family::Hf, false);
    Context ctx{*empty, nullptr, "00", false, fixedTime};
    EXPECT_EQ(detect(ctx).log.back(), "未检测到卡   " + kStamp + kEnd);
}

}  // namespace
}  // namespace orvanta::pages::test

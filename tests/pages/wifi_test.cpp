// The WiFi page's commands: payloads, refusals, the password kept out of every line, the list scan.
#include "pages/wifi.h"

#include "link/codec/hex_text.h"
#include "pages/command.h"
#include "sim/make_virtual_reader.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {
namespace {

using link::Verdict;

// Takes the Context and not the fixture, so it can drive both the fake reader and the simulated
// one.
link::Outcome run(Context& ctx, const char* verb, const Inputs& given) {
    const Command& command = *findVerb(verb);
    return runCommand(command, ctx, withDefaults(command, given));
}

// A whole answer frame at address 00 with status 00 around `dataHex`.
std::string answerWith(const std::string& dataHex) {
    const link::Bytes data = link::pairsToBytes(dataHex);
    // The length byte counts the status along with the data, hence the + 1. Being one byte, it
    // limits dataHex to 254 bytes.
    link::Bytes frame{0xAA, 0x00, static_cast<std::uint8_t>(data.size() + 1), 0x00};
    for (const std::uint8_t b : data)
        frame.push_back(b);
    std::uint8_t check = 0;
    // Starts at 1 because the check byte leaves out AA; BB is added afterwards and is not covered
    // either. Empty data gives 00 ^ 01 ^ 00 = 01.
    for (std::size_t i = 1; i < frame.size(); ++i)
        check ^= frame[i];
    frame.push_back(check);
    frame.push_back(0xBB);
    return link::bytesToHexText(frame);
}

// The payload is 8A, the name, a comma (2C) and the password, with text in GB2312: 中 becomes D6
// D0. The comma is sent even when the password is empty. The last row is the longest allowed: 124
// + 124 bytes, with 8A and the comma, make 250.
TEST_F(PageTest, WifiSetPayloads) {
    struct Case {
        std::string name;
        std::string password;
        std::string payload;  // after the length byte, before the check byte
    } cases[] = {
        {"ab", "", "8A 61 62 2C"},
        {"ab", "12", "8A 61 62 2C 31 32"},
        {"中", "", "8A D6 D0 2C"},
        {"ab", "p,w", "8A 61 62 2C 70 2C 77"},  // a comma in the password stays the module's
        {std::string(124, 'n'), std::string(124, 'p'),
         "8A " + link::bytesToSpacedHex(link::Bytes(124, 'n')) + " 2C " +
             link::bytesToSpacedHex(link::Bytes(124, 'p'))},
    };
    for (const auto& c : cases) {
        reader.sent.clear();
        reader.answer("AA00010001BB");
        const auto outcome = run(ctx, "wifi-set", {{"name", c.name}, {"password", c.password}});
        EXPECT_EQ(outcome.verdict, Verdict::Success) << outcome.error;
        ASSERT_EQ(reader.sent.size(), 1u);
        // Skips nine characters: AA, the address and the length, each with its blank.
        EXPECT_EQ(reader.sent[0].substr(9, c.payload.size()), c.payload) << c.name;
        EXPECT_EQ(outcome.log, (link::Log{"WIFI设置成功   " + kStamp + "\r\n"}));
    }
}

// A comma in the name is refused because the module could not tell where the name ends. The limit
// of 248 bytes covers name and password together: 125 + 124 and 1 + 248 are both 249, one too
// many.
TEST_F(PageTest, WifiSetRefusalsNameTheFieldAndSendNothing) {
    struct Case {
        std::string name;
        std::string password;
        std::string field;
        std::string reason;
    } cases[] = {
        {"Lab,Guest", "x", "Wifi名称：", "逗号"},
        {",", "", "Wifi名称：", "逗号"},
        {"", "x", "Wifi名称：", "没有填写网络名称"},
        {"Lab😀", "x", "Wifi名称：", "😀"},
        {"Lab", "pass😀word", "Wifi密码：", "第5个字符（非ASCII字符，如汉字或全角字符）不在GB2312"},
        {"Lab", "pass\nword", "Wifi密码：", "第5个字符（换行符）不能出现在密码中"},
        {"Lab", std::string(100000, 'p'), "Wifi名称和Wifi密码：", "248字节"},
        {std::string(125, 'n'), std::string(124, 'p'), "Wifi名称和Wifi密码：", "248字节"},
        {"n", std::string(248, 'p'), "Wifi名称和Wifi密码：", "248字节"},
    };
    for (const auto& c : cases) {
        const auto outcome = run(ctx, "wifi-set", {{"name", c.name}, {"password", c.password}});
        EXPECT_EQ(outcome.verdict, Verdict::BadInput) << c.name;
        // rfind from position 0 tests that the message starts with the field's label.
        EXPECT_EQ(shown(outcome.error).rfind(c.field, 0), 0u) << shown(outcome.error);
        EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
        // An empty string is found in any text, and a single letter could turn up in a message by
        // chance, so such passwords are left out here.
        if (c.password.size() > 1) {
            EXPECT_EQ(outcome.error.find(c.password), std::string::npos) << outcome.error;
        }
    }
    // sent is not cleared inside the loop, so a frame sent by any row would show here.
    EXPECT_TRUE(reader.sent.empty());
}

// The check byte is an XOR that runs over the password too. Shown beside the rest of the frame it
// would give away the XOR of the password's bytes, so the log breaks off after the comma.
TEST(WifiSecret, NoLineCarriesThePasswordOrItsCheckByte) {
    auto sim = sim::makeVirtualReader(sim::Family::Uhf);
    Context ctx{*sim, nullptr, "00", true, fixedTime};
    const std::string password = "orvanta2026";
    const auto outcome = run(ctx, "wifi-set", {{"name", "Orvanta-Lab"}, {"password", password}});
    ASSERT_EQ(outcome.verdict, Verdict::Success);
    const std::string passwordHex = *link::GetAscii(password);
    // The frame's check byte, computed over the password too.
    const link::Bytes frame = link::pairsToBytes(
        "AA0018"
        "8A4F7276616E74612D4C61622C" +
        passwordHex);
    // Length 18 hex is 24: 8A, 11 bytes of name, the comma and 11 of password. The frame has no
    // check byte or BB yet, so the loop may run to its end.
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < frame.size(); ++i)
        check ^= frame[i];
    ASSERT_EQ(outcome.log.size(), 3u);
    EXPECT_EQ(outcome.log[0], "发送...AA00188A4F7276616E74612D4C61622C……（密码不显示）");
    for (const auto& line : outcome.log) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(passwordHex), std::string::npos) << line;
        // Searched together with BB, as it would stand at a frame's end; two digits alone could
        // match elsewhere in a line.
        EXPECT_EQ(line.find(link::byteHex(check) + "BB"), std::string::npos) << line;
    }
    for (const auto& [name, text] : outcome.values)
        EXPECT_EQ(text.find(password), std::string::npos) << name;
}

// Commas are looked for outside the last six data bytes. The three bytes after a comma fill the
// third column whatever they are, so a lone comma takes the first three closing bytes. Of two
// commas in a row, the second is part of the first row's column and still opens a row of its own,
// with an empty name.
TEST(WifiList, AnswersToGridRows) {
    const std::string six = "0D0A4F4B0D0A";  // the list's closing bytes
    struct Case {
        const char* what;
        std::string data;
        std::vector<WifiRow> rows;
    } cases[] = {
        {"two entries",
         "41 50 31 2C 2D 35 30 3B 41 50 32 2C 2D 36 30 3B" + six,
         {{"1", "AP1", "-50"}, {"2", "AP2", "-60"}}},
        {"six data bytes or fewer", six, {}},
        {"nothing at all", "", {}},
        {"only a delimiter before the closing bytes", "2C" + six, {{"1", "", "\r\nO"}}},
        {"delimiter within the last six bytes", "41 50 31 2C 2D 35", {}},
        {"two delimiters in a row",
         "41 2C 2C 2D 35 30 3B 42 2C 2D 36 30 3B" + six,
         {{"1", "A", ",-5"}, {"2", "", "-50"}, {"3", "B", "-60"}}},
        {"a GB2312 name", "D6 D0 CE C4 2C 2D 34 35 3B" + six, {{"1", "中文", "-45"}}},
        {"a name without delimiter lists nothing", "41 50 31 32 33" + six, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wifiListRows(answerWith(c.data)), c.rows) << c.what;
    // Short or empty text never reads past its end.
    EXPECT_TRUE(wifiListRows("").empty());
    // Ends after the length byte, so there is no status or data to scan.
    EXPECT_TRUE(wifiListRows("AA0001").empty());
}

TEST_F(PageTest, ReadIpAndListDecodeTheAnswer) {
    reader.answer(answerWith("31 39 32 2E 31 36 38 2E 31 2E 35"));
    const auto ip = run(ctx, "wifi-ip", {});
    EXPECT_EQ(ip.log, (link::Log{"读取IP地址成功   " + kStamp, "IP地址为：192.168.1.5\r\n"}));
    EXPECT_EQ(ip.values, (decltype(ip.values){{"ip", "192.168.1.5"}}));

    // The frame is whole but its status is 01, so the command fails and fills no rows.
    reader.answer("AA0002018586BB");
    const auto failed = run(ctx, "wifi-list", {});
    EXPECT_EQ(failed.verdict, Verdict::Failure);
    EXPECT_EQ(failed.log.front(), "读取Wifi失败   " + kStamp);
    EXPECT_TRUE(failed.rows.empty());

    reader.answer(answerWith("41 50 31 2C 2D 35 30 3B 0D0A4F4B0D0A"));
    const auto list = run(ctx, "wifi-list", {});
    EXPECT_EQ(list.log, (link::Log{"读取Wifi成功   " + kStamp}));
    EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"1", "AP1", "-50"}}));
    // sent is not cleared in this test, so it holds the three requests in order: 8B for the
    // address, then 8C twice.
    EXPECT_EQ(reader.sent, (std::vector<std::string>{"AA 00 01 8B 8A BB", "AA 00 01 8C 8D BB",
                                                     "AA 00 01 8C 8D BB"}));
}

TEST(WifiModule, SetJoinsAndTheVirtualReaderAnswersAllThree) {
    auto sim = sim::makeVirtualReader(sim::Family::Uhf);
    Context ctx{*sim, nullptr, "00", false, fixedTime};
    EXPECT_EQ(run(ctx, "wifi-ip", {}).values.front().second, "0.0.0.0");
    EXPECT_EQ(run(ctx, "wifi-set", {{"name", "Orvanta-Lab"}, {"password", "orvanta2026"}}).verdict,
              Verdict::Success);
    EXPECT_EQ(run(ctx, "wifi-ip", {}).values.front().second, "192.168.1.5");
    const auto list = run(ctx, "wifi-list", {});
    EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"1", "Orvanta-Lab", "-50"},
                                                                {"2", "Workshop", "-67"}}));
}

}  // namespace
}  // namespace orvanta::pages::test

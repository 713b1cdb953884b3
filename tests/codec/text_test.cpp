// Hex text, character-set conversion, error texts, time stamps, log lines, integer conversion.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "link/codec/clock_time.h"
#include "link/codec/error_texts.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "link/codec/log_text.h"

namespace orvanta::link {
namespace {

TEST(HexText, FilterPairAndSum) {
    EXPECT_EQ(checkdata("A B C"), "AB");
    EXPECT_EQ(checkdata("abc"), "ab");         // case kept
    EXPECT_EQ(hexDigits("中 0x1g-F"), "01F");  // multi-byte characters and g-z dropped
    EXPECT_EQ(adddate("bb 00 22 00 00 22"), 255u);
    EXPECT_EQ(adddate("FF 01"), 256u);  // not reduced to a byte
    EXPECT_EQ(adddate("xyz, 中"), 0u);
    EXPECT_EQ(pairsToBytes("1 2 3"), (Bytes{0x12}));
    EXPECT_EQ(bytesToHexText(Bytes{0x0a, 0xff}), "0AFF");
    EXPECT_FALSE(strictHexBytes("123", 10).ok());
    EXPECT_FALSE(strictHexBytes("1234", 1).ok());
    EXPECT_EQ(*strictHexBytes("12 34", 2), (Bytes{0x12, 0x34}));
}

TEST(HexText, Gb2312BothWays) {
    EXPECT_EQ(*GetAscii("ab12"), "61623132");
    EXPECT_EQ(*GetAscii(""), "");
    EXPECT_EQ(*GetAscii("中文"), "D6D0CEC4");  // two bytes per Chinese character
    EXPECT_NE(GetAscii("ab€").error().find("€"), std::string::npos);
    EXPECT_EQ(Getchr("41424"), "AB");  // a lone last digit is ignored
    EXPECT_EQ(Getchr(""), "");
    EXPECT_EQ(Getchr("D6D0CEC4"), "中文");
    EXPECT_EQ(Getchr("3139322E3136382E312E35"), "192.168.1.5");
    // Garbage from a reader decodes to something, never fails.
    EXPECT_FALSE(Getchr("FFFE80").empty());
}

TEST(ErrorTexts, TablesAsData) {
    EXPECT_EQ(falsereason("83"), "卡不存在....");
    EXPECT_EQ(falsereason("8C"), "密码认证没通过....");
    EXPECT_EQ(falsereason("8F"), "读写设备接收到了未定义的命令.....");
    EXPECT_EQ(falsereason("00"), "");
    EXPECT_EQ(falsereason("86"), "");
    EXPECT_EQ(falsereason("8c"), "");  // compared exactly, as the answer text has them
    EXPECT_EQ(falsereason(""), "");
    EXPECT_EQ(exchangeStatusText("80"), "参数设置成功.....\r\n");
    EXPECT_EQ(exchangeStatusText("8F"), "Reader received unknown command....\r\n");
    EXPECT_EQ(exchangeStatusText("83"), "卡不存在....\r\n");
    EXPECT_EQ(exchangeStatusText("10"), "");
    EXPECT_EQ(exchangeStatusText("00"), "");
}

TEST(ClockTime, TwelveHourStamps) {
    struct Case {
        int hour, minute, second;
        const char* text;
    } cases[] = {
        {0, 0, 0, "12:00:00 AM"},    {0, 5, 9, "12:05:09 AM"},    {9, 3, 7, "09:03:07 AM"},
        {11, 59, 59, "11:59:59 AM"}, {12, 0, 0, "12:00:00 PM"},   {12, 30, 0, "12:30:00 PM"},
        {13, 1, 2, "01:01:02 PM"},   {23, 59, 59, "11:59:59 PM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTime({2026, 1, 2, c.hour, c.minute, c.second}), c.text);
    }
    EXPECT_EQ(formatStatusClock({2026, 3, 4, 15, 6, 7}), "   2026.03.04   03:06:07 PM   ");
    // Fields a clock never gives are still written out whole.
    EXPECT_EQ(formatTime({2026, 1, 2, 10, 100, -1}), "10:100:-1 AM");
}

TEST(ClockTime, LocalNowIsTheLocalTimeOfThisSecond) {
    // Asked twice within a second (the cached conversion) and across seconds, it agrees with a
    // conversion of its own.
    for (int i = 0; i < 3; ++i) {
        const std::time_t before = std::time(nullptr);
        const ClockTime now = localNow();
        const ClockTime again = localNow();
        if (std::time(nullptr) != before)
            continue;  // a second turned meanwhile
        std::tm tm{};
        localtime_r(&before, &tm);
        for (const ClockTime& t : {now, again}) {
            EXPECT_EQ(t.year, tm.tm_year + 1900);
            EXPECT_EQ(t.month, tm.tm_mon + 1);
            EXPECT_EQ(t.day, tm.tm_mday);
            EXPECT_EQ(t.hour, tm.tm_hour);
            EXPECT_EQ(t.minute, tm.tm_min);
            EXPECT_EQ(t.second, tm.tm_sec);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
}

TEST(LogText, EntriesBecomeLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(logLines("操作成功   01:00:00 AM"), (Lines{"操作成功   01:00:00 AM"}));
    EXPECT_EQ(logLines("done\r\n"), (Lines{"done", ""}));  // CR LF leaves an empty line
    EXPECT_EQ(logLines(""), (Lines{""}));
    EXPECT_EQ(logLines("\r"), (Lines{"", ""}));
    EXPECT_EQ(logLines(serialBlockEntry(Bytes{0xBB, 0x01})), (Lines{"232RX Data..", "BB01"}));
    EXPECT_EQ(logLines("a\nb\r\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(logLines("\n\r"), (Lines{"", "", ""}));  // LF CR is two breaks
    EXPECT_EQ(logLines("\r\r\nx\r"), (Lines{"", "", "x", ""}));
}

TEST(IntText, ToolkitConversion) {
    struct Case {
        const char* text;
        long long value;
    } good[] = {{"10", 10},
                {"  7", 7},
                {"-3", -3},
                {"+4", 4},
                {"$1F", 31},
                {"0x1f", 31},
                {"0X10", 16},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483648LL},
                {"$FFFFFFFF", -1},
                {"09", 9}};
    for (const auto& c : good) {
        auto r = toolkitInt(c.text);
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(*r, c.value) << c.text;
    }
    for (const char* bad :
         {"", " ", "abc", "12 ", "1.5", "$", "0x", "2147483648", "$100000000", "1e3", "- 1"}) {
        auto r = toolkitInt(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_EQ(r.error(), "'" + std::string(bad) + "' is not a valid integer value");
    }
}

}  // namespace
}  // namespace orvanta::link

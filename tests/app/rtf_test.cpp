// The RTF writer: escapes, the \uN form of every character beyond ASCII, and the text read back.
#include <gtest/gtest.h>

#include "app/rtf_writer.h"
#include "rtf_reader.h"

namespace orvanta::app {
namespace {

// The body of the document: what follows the header line, without the closing brace.
std::string body(const std::string& rtf) {
    const std::size_t start = rtf.find("\\fs20\n");
    return rtf.substr(start + 6, rtf.size() - start - 6 - 2);
}

TEST(RtfWriter, WritesEachCharacterInItsRtfForm) {
    struct Case {
        std::u16string text;
        std::string body;
    };
    const Case cases[] = {
        {u"AB 12", "AB 12\\par\n"},
        {u"a   b", "a \\'20\\'20b\\par\n"},  // runs of blanks survive readers that fold them
        {u"a\\b{c}", "a\\\\b\\{c\\}\\par\n"},
        {u"x\ty", "x\\tab y\\par\n"},
        // Each wide character a group: GB2312 bytes as its fallback, "?" where GB2312 has none.
        {u"中", "{\\uc2\\u20013\\'d6\\'d0}\\par\n"},
        {u"中1文", "{\\uc2\\u20013\\'d6\\'d0}1{\\uc2\\u25991\\'ce\\'c4}\\par\n"},
        {u"\uFFFD", "{\\u-3?}\\par\n"},                   // above 0x7FFF: a negative 16-bit number
        {u"\U0001F600", "{\\u-10179?\\u-8704?}\\par\n"},  // a surrogate pair, one group
        {u"\u0E01", "{\\u3585?}\\par\n"},
        {u"a\r\nb\nc", "a\\par\nb\\par\nc\\par\n"},
        {u"a\x01"
         u"b",
         "ab\\par\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(body(plainTextToRtf(c.text)), c.body);
}

TEST(RtfWriter, DeclaresAChineseFontAndTheSizeAndStaysAscii) {
    const std::string rtf = plainTextToRtf(u"读卡器状态 输出格式", 10);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg936", 0), 0u);
    EXPECT_NE(rtf.find("\\fcharset134"), std::string::npos);
    EXPECT_NE(rtf.find("\\fs20"), std::string::npos);
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_EQ(rtf.back(), '\n');
}

TEST(RtfWriter, TextReadsBackIntact) {
    const std::u16string text =
        u"12:00:00 AM 系统地址为 : 05   \n\n232RX Data..\nBB00C3 {\\}\t数据丢包，流水校验出错   ";
    EXPECT_EQ(test::rtfText(plainTextToRtf(text)), text + u"\n");
}

}  // namespace
}  // namespace orvanta::app

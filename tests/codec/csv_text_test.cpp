// CSV fields and rows: quoting, neutralised formulas, numbers left alone.
#include <gtest/gtest.h>

#include "link/codec/csv_text.h"

namespace orvanta::link {
namespace {

TEST(CsvText, FieldsQuotedAndNeutralisedOnlyWhereNeeded) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {"line 3", "line 3"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"=cmd|x", "'=cmd|x"},
        {"+1+cmd", "'+1+cmd"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},  // neutralised, then quoted for the carriage return
        {"=HYPERLINK(\"a\",1)", "\"'=HYPERLINK(\"\"a\"\",1)\""},
        {"-42", "-42"},  // plain numbers cannot be formulas
        {"+3.50", "+3.50"},
        {"-", "'-"},
        {"-1.", "'-1."},
        {"a=b", "a=b"},  // only the first character counts
        {"中文", "中文"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvField(c.in), c.out) << c.in;
}

TEST(CsvText, RowJoinsWithCommasAndEndsWithCrLf) {
    EXPECT_EQ(csvRow({"a", "b,c", "=x"}), "a,\"b,c\",'=x\r\n");
    EXPECT_EQ(csvRow({"", ""}), ",\r\n");
    EXPECT_EQ(csvRow({}), "\r\n");
}

}  // namespace
}  // namespace orvanta::link

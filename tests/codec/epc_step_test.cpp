// EPC arithmetic of tag issuing and the byte-order helpers.
#include <gtest/gtest.h>

#include "link/codec/epc_step.h"

namespace orvanta::link {
namespace {

TEST(AddStep, ForwardAndReverse) {
    struct Case {
        const char* value;
        const char* step;
        bool reverse;
        const char* next;
    } cases[] = {
        {"000000000000000000000001", "1", false, "000000000000000000000002"},
        {"000000000000000000000001", "1", true, "010000000000000000000001"},
        {"010000000000000000000001", "1", true, "020000000000000000000001"},
        {"0000000000000000000000FF", "1", false, "000000000000000000000100"},
        {"FFFF", "1", false, "010000"},  // a carry out of the top lengthens the EPC
        {"FFFF", "1", true, "000001"},
        {"000000000000000000000001", "10", false, "000000000000000000000011"},  // hexadecimal
        {"0001", "000100", false, "000101"},  // a step longer than the EPC lengthens it
        {"00ff", "1", false, "0100"},         // result always upper case
        {"1234", "0", false, "1234"},
    };
    for (const auto& c : cases) {
        auto next = addstep(c.value, c.step, c.reverse);
        ASSERT_TRUE(next.ok()) << c.value << " + " << c.step << ": " << next.error();
        EXPECT_EQ(*next, c.next) << c.value << " + " << c.step << (c.reverse ? " reverse" : "");
    }
}

TEST(AddStep, RefusesWhatWouldGiveAWrongEpc) {
    EXPECT_FALSE(addstep("FFF", "1", false).ok());                 // odd digit count
    EXPECT_FALSE(addstep("0000", "0 1", false).ok());              // a blank inside the step
    EXPECT_FALSE(addstep("00G0", "1", false).ok());                // not a hexadecimal digit
    EXPECT_TRUE(addstep(std::string(126, 'F'), "1", false).ok());  // 63 bytes
    EXPECT_EQ(addstep(std::string(126, 'F'), "1", false)->size(), 128u);
    EXPECT_FALSE(addstep(std::string(128, '0'), "1", false).ok());  // 64 bytes
    EXPECT_FALSE(addstep("00", std::string(128, '0'), false).ok());
}

TEST(AddStep, StepsFitWithinTheLength) {
    struct Case {
        const char* value;
        const char* step;
        bool reverse;
        std::uint64_t steps;
        bool fits;
    };
    const Case cases[] = {
        {"FFFE", "1", false, 1, true},   // FFFF is the last
        {"FFFE", "1", false, 2, false},  // 010000 is not of the range
        {"FFFE", "1", true, 1, true},    // reversed: FF + 1 carries into FE: 00FF
        {"FFFF", "1", true, 1, false},   // reversed, the end is 000001
        {"FEFF", "1", true, 1, true},
        {"0000", "10", false, 0xFFF, true},
        {"0000", "10", false, 0x1000, false},
        {"0001", "000100", false, 1, true},   // leading zeros of the step add nothing
        {"0001", "010000", false, 1, false},  // digits beyond the EPC's length never fit
        {"000000000000000000000001", "1", false, 0x7FFFFFFF, true},
        {"00000000FFFFFFFFFFFFFFFF", "FFFFFFFF", false, 0xFFFFFFFFFFFFFFFF, true},
        {"FFFFFFFFFFFFFFFFFFFFFFFF", "1", false, 0, true},  // nothing added
        {"FFZZ", "1", false, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepsFit(c.value, c.step, c.reverse, c.steps), c.fits)
            << c.value << " + " << c.step << " x " << c.steps << (c.reverse ? " reversed" : "");
    }
    // Agrees with stepping one by one where that is short.
    std::string v = "FFF0";
    for (std::uint64_t n = 0; n < 20; ++n) {
        std::string w = v;
        bool fits = true;
        for (std::uint64_t i = 0; i < n && fits; ++i) {
            w = *addstep(w, "1", false);
            fits = w.size() == v.size();
        }
        EXPECT_EQ(stepsFit(v, "1", false, n), fits) << n;
    }
}

TEST(ByteHelpers, ConvertReverseAndReorder) {
    EXPECT_EQ(*hextobytes("0A 0b"), (Bytes{0x0A, 0x0B}));
    EXPECT_EQ(hextobytes("ABC").error(), "'$C ' is not a valid integer value");
    EXPECT_FALSE(hextobytes("zz").ok());
    EXPECT_EQ(bytestohex(Bytes{0x01, 0xAB}), "01AB");
    Bytes b{1, 2, 3, 4};
    reversebytes(b, 3);
    EXPECT_EQ(b, (Bytes{3, 2, 1, 4}));
    reversebytes(b, 10);  // bounded by the buffer
    EXPECT_EQ(b, (Bytes{4, 1, 2, 3}));

    EXPECT_EQ(cdate("E0040100"), "00 01 04 E0 ");
    EXPECT_EQ(cdate("0102030405060708"), "08 07 06 05 04 03 02 01 ");
    EXPECT_EQ(cdate("ABCDE"), "DE BC ");
    EXPECT_EQ(cdate(""), "");
    EXPECT_EQ(cwdate("1A2B"), "B2A1");
}

}  // namespace
}  // namespace orvanta::link

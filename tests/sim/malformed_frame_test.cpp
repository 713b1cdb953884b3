// Frames a reader cannot parse are answered as a real reader answers them: status 01, code 85.
#include <gtest/gtest.h>

#include "link/codec/hex_text.h"
#include "sim/virtual_reader.h"
#include "sim_test_support.h"

namespace orvanta::sim {
namespace {

using test::frameOf;
using test::hex;

struct Malformed {
    const char* name;
    const char* frame;
    const char* address;  // the address byte the answer carries
};

class MalformedFrame : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedFrame, AnswersFormatError) {
    for (Family family : {Family::Uhf, Family::Hf}) {
        VirtualReader reader(family);
        const auto answer = reader.handleFrame(hex(GetParam().frame));
        ASSERT_TRUE(answer);
        // The answer takes its address from the frame's second byte even when the check is wrong;
        // a frame of one byte gets 00.
        EXPECT_EQ(*answer, frameOf("01 85", GetParam().address));
    }
}

// The check is the XOR of address, length and payload: 00 ^ 01 ^ 83 = 82. BadStart and BadEnd
// carry that right value, so only their marker byte is wrong. NoCommandByte has a right check too,
// 00 ^ 00 = 00, and is refused for its empty payload.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrame,
    testing::Values(Malformed{"BadStart", "AB 00 01 83 82 BB", "00"},
                    Malformed{"BadEnd", "AA 00 01 83 82 BC", "00"},
                    Malformed{"BadCheck", "AA 00 01 83 83 BB", "00"},
                    Malformed{"LengthTooLong", "AA 00 02 83 82 BB", "00"},
                    Malformed{"LengthTooShort", "AA 00 01 0F 01 0C BB", "00"},
                    Malformed{"NoCommandByte", "AA 00 00 00 BB", "00"},
                    Malformed{"OneByte", "AA", "00"},
                    Malformed{"OtherAddressBadCheck", "AA 03 01 83 82 BB", "03"},
                    // The select frame sent bare, without the 0xCE wrapping.
                    Malformed{"BareModuleFrame",
                              "BB 00 0C 00 13 01 00 00 00 20 60 00 E2 00 51 28 93 0D 01 14 17 "
                              "40 11 22 3A 7E",
                              "00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedFrame, NothingSentGetsNoAnswer) {
    VirtualReader reader;
    // An empty input is no frame at all, so the result is empty instead of a format error.
    EXPECT_FALSE(reader.handleFrame({}));
}

TEST(MalformedFrame, LeavesStateUntouched) {
    VirtualReader reader;
    // With the right check this frame would set the address to 05, so an address still at 00 shows
    // that it was refused before the command ran.
    reader.handleFrame(hex("AA 00 02 80 05 86 BB"));  // check should be 87
    EXPECT_EQ(reader.settings().address, 0x00);
}

}  // namespace
}  // namespace orvanta::sim

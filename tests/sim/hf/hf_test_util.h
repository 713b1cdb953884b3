// Helpers of the HF card tests: commands written as hex text, answers read as the tool reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "link/codec/hex_text.h"
#include "link/codec/reader_frame.h"
#include "sim/hf/hf_field.h"

namespace orvanta::sim::test {

// Command byte and parameters as one hex text ("20 00 04 10 FF FF FF FF FF FF").
inline Reply run(HfField& field, std::string_view command) {
    const link::Bytes b = link::pairsToBytes(command);
    const auto reply = field.handle(b.at(0), link::Bytes(b.begin() + 1, b.end()));
    EXPECT_TRUE(reply.has_value()) << command;
    return reply.value_or(Reply{0xFF, {}});
}

// The reply framed at address 00 and held as `recvdata`: fields by 1-based character position.
inline link::Answer answerOf(const Reply& reply) {
    const auto frame =
        link::readerFrame("00", link::byteHex(reply.status) + link::bytesToHexText(reply.data));
    EXPECT_TRUE(frame.ok()) << frame.error();
    return link::Answer(frame.ok() ? frame->bytes : link::Bytes{});
}

inline link::Answer send(HfField& field, std::string_view command) {
    return answerOf(run(field, command));
}

// "00" for success, else the failure code as the tool shows it ("8C").
inline std::string outcome(HfField& field, std::string_view command) {
    const link::Answer a = send(field, command);
    return a.status() == "00" ? "00" : a.code();
}

inline link::Bytes hex(std::string_view text) {
    return link::pairsToBytes(text);
}

// The cards most tests start from.
inline const link::Bytes kS50 = hex("12345678");
inline const link::Bytes kUltralight = hex("04112233445566");
inline const link::Bytes kPupi = hex("41300A10");
inline const link::Bytes kIdPupi = hex("00000001");
inline const link::Bytes kIdCard = hex("0102030405060708");
inline const link::Bytes kIdFile = hex("1112131415161718");
inline const link::Bytes kUid = hex("E004010012345678");  // most significant byte first
inline const link::Bytes kUid2 = hex("E004010087654321");

// One card of each kind, placed in this order.
inline void placeOneOfEach(HfField& field) {
    ASSERT_TRUE(field.placeMifare(MifareKind::S50, kS50).ok());
    ASSERT_TRUE(field.placeUltralight(kUltralight).ok());
    ASSERT_TRUE(field.placeTypeB(kPupi).ok());
    ASSERT_TRUE(field.placeIdentityCard(kIdPupi, kIdCard, kIdFile).ok());
    ASSERT_TRUE(field.placeVicinity(kUid).ok());
}

}  // namespace orvanta::sim::test

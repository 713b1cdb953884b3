// Reader frames, module frames and answers read by position.
#include <gtest/gtest.h>

#include "link/codec/exchange.h"
#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"

namespace orvanta::link {
namespace {

struct FrameCase {
    const char* address;
    const char* payload;
    const char* frame;
};

TEST(ReaderFrame, WorkedFrames) {
    const FrameCase cases[] = {
        {"00", "83", "AA 00 01 83 82 BB"},
        {"00", "0f01", "AA 00 02 0F 01 0C BB"},
        {"00",
         "80"
         "00",
         "AA 00 02 80 00 82 BB"},
        {"00",
         "82"
         "FF FF FF FF FF FF FF FF",
         "AA 00 09 82 FF FF FF FF FF FF FF FF 8B BB"},
        {"00",
         "88"
         "16"
         "03",
         "AA 00 03 88 16 03 9E BB"},
        {"00",
         "820F000000010101"
         "00",
         "AA 00 09 82 0F 00 00 00 01 01 01 00 85 BB"},
        {"00", "", "AA 00 00 00 BB"},
        // Separators and line breaks anywhere change nothing.
        {"00", "AB-CD", "AA 00 02 AB CD 64 BB"},
        {"00", "A B\nC D", "AA 00 02 AB CD 64 BB"},
        // The address is the selector's text; the check covers it.
        {"0a", "83", "AA 0A 01 83 88 BB"},
        {"1f", "0f01", "AA 1F 02 0F 01 13 BB"},
    };
    for (const auto& c : cases) {
        auto frame = readerFrame(c.address, c.payload);
        ASSERT_TRUE(frame.ok()) << c.payload << ": " << frame.error();
        EXPECT_EQ(bytesToSpacedHex(frame->bytes), c.frame) << c.payload;
    }
}

TEST(ReaderFrame, FromBytesAsFromText) {
    for (const Bytes& payload :
         {Bytes{}, Bytes{0x83}, Bytes{0x00, 0x01, 0x20, 0x06, 0xA8, 0x99}, Bytes(250, 0xFF)}) {
        for (std::uint8_t address : {0x00, 0x0A, 0xFF}) {
            auto fromText = readerFrame(byteHex(address), bytesToHexText(payload));
            auto fromBytes = readerFrameBytes(address, {payload});
            ASSERT_TRUE(fromText.ok() && fromBytes);
            EXPECT_EQ(*fromBytes, fromText->bytes) << bytesToHexText(payload);
        }
    }
    // In parts: the virtual reader's status byte, then its data.
    const std::uint8_t status = 0x00;
    EXPECT_EQ(readerFrameBytes(0x00, {{&status, 1}, Bytes{0x01, 0x20}}),
              readerFrame("00", "000120")->bytes);
    EXPECT_FALSE(readerFrameBytes(0x00, {Bytes(251, 0xFF)}));
    EXPECT_FALSE(readerFrameBytes(0x00, {Bytes(200, 0xFF), Bytes(51, 0xFF)}));
}

TEST(ReaderFrame, EchoShowsTheDigitsAsGiven) {
    EXPECT_EQ(readerFrame("00", "83")->echo, "AA00018382BB");
    EXPECT_EQ(readerFrame("00", "0f 01")->echo, "AA00020f010CBB");
    auto uhf = passThroughFrame("00", "bb 00 22 00 00 22 7e ");
    ASSERT_TRUE(uhf.ok());
    EXPECT_EQ(bytesToSpacedHex(uhf->bytes), "AA 00 08 CE BB 00 22 00 00 22 7E 03 BB");
    EXPECT_EQ(uhf->echo, "AA0008cebb00220000227e03BB");
}

TEST(ReaderFrame, SecretsStayOutOfTheEcho) {
    auto frame = readerFrameWithSecret("00",
                                       "8a6162"
                                       "2c",
                                       "3132");
    ASSERT_TRUE(frame.ok());
    EXPECT_EQ(bytesToSpacedHex(frame->bytes),
              "AA 00 06 8A 61 62 2C 31 32 " +
                  bytesToSpacedHex(Bytes{0x06 ^ 0x8A ^ 0x61 ^ 0x62 ^ 0x2C ^ 0x31 ^ 0x32}) + " BB");
    EXPECT_EQ(frame->echo, "AA00068a61622c……（密码不显示）");
    EXPECT_EQ(frame->echo.find("3132"), std::string::npos);
    EXPECT_FALSE(readerFrameWithSecret("00", "8a", "123").ok());
}

TEST(ReaderFrame, RefusesWhatWouldBeMalformed) {
    // An odd digit count would shift every byte after the lone digit.
    EXPECT_NE(readerFrame("00", "8").error().find("十六进制数字个数为奇数"), std::string::npos);
    EXPECT_FALSE(passThroughFrame("00", "bb0").ok());
    EXPECT_FALSE(rawFrame("AA 00 01 8").ok());
    // 250 payload bytes fit a frame of 255; one more does not.
    EXPECT_TRUE(readerFrame("00", std::string(500, 'F')).ok());
    EXPECT_FALSE(readerFrame("00", std::string(502, 'F')).ok());
    EXPECT_EQ(readerFrame("00", std::string(500, 'F'))->bytes.size(), 255u);
    // Behind 0xCE a module frame may carry 249 bytes.
    EXPECT_TRUE(passThroughFrame("00", std::string(498, '0')).ok());
    EXPECT_FALSE(passThroughFrame("00", std::string(500, '0')).ok());
    EXPECT_TRUE(rawFrame(std::string(510, '0')).ok());
    EXPECT_FALSE(rawFrame(std::string(512, '0')).ok());
    // The address must be two hexadecimal digits.
    EXPECT_FALSE(readerFrame("0", "83").ok());
    EXPECT_FALSE(readerFrame("zz", "83").ok());
}

TEST(Answer, FieldsByPositionAreBounded) {
    const Answer full(Bytes{0xAA, 0x00, 0x0A, 0x00, 0x05, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                            0x88, 0x87, 0xBB});
    EXPECT_EQ(full.status(), "00");
    EXPECT_EQ(full.code(), "05");
    EXPECT_EQ(full.chars(11, 16), "1122334455667788");
    EXPECT_EQ(full.dataText(), "051122334455667788");

    // Status 00 without data: characters 9-10 hold the check byte.
    const Answer bare(Bytes{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB});
    EXPECT_EQ(bare.text().size(), 12u);
    EXPECT_EQ(bare.code(), "01");
    EXPECT_EQ(bare.dataText(), "");

    // Fields beyond the end give what is there, possibly nothing.
    EXPECT_EQ(bare.chars(11, 100), "BB");
    EXPECT_EQ(textChars("AA0005", 5, 100), "05");
    EXPECT_EQ(textCharsToCheck("AA0005", 9), "");
    EXPECT_EQ(textChars("", 1, 2), "");
    EXPECT_EQ(textCharsToCheck("AB", 1), "");
}

TEST(Answer, WhatIsNotOneWholeFrameDecodesToNothing) {
    const Bytes whole{0xAA, 0x00, 0x02, 0x00, 0x05, 0x07, 0xBB};
    const auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = whole;
        b[at] = value;
        return b;
    };
    const struct {
        const char* what;
        Bytes bytes;
    } damaged[] = {
        {"cut short after the status", {0xAA, 0x00, 0x03, 0x00}},
        {"length claims more than arrived", {0xAA, 0x00, 0x05, 0x00, 0x05, 0x07, 0xBB}},
        {"length claims less than arrived", {0xAA, 0x00, 0x01, 0x00, 0x05, 0x07, 0xBB}},
        {"no AA in front", {0x13, 0x37, 0x02, 0x00, 0x99, 0x88, 0x77}},
        {"end byte not BB", with(6, 0xBC)},
        {"XOR check wrong", with(5, 0x08)},
        {"payload byte changed", with(4, 0x04)},
        {"two bytes", {0xAA, 0x00}},
    };
    ASSERT_TRUE(Answer(whole).whole());
    for (const auto& c : damaged) {
        const Answer answer(c.bytes);
        EXPECT_FALSE(answer.whole()) << c.what;
        EXPECT_FALSE(isWholeFrame(c.bytes)) << c.what;
        EXPECT_EQ(answer.text(), "") << c.what;
        EXPECT_EQ(answer.status(), "") << c.what;
        EXPECT_EQ(answer.code(), "") << c.what;
        EXPECT_EQ(answer.dataText(), "") << c.what;
        EXPECT_EQ(answer.chars(1, 100), "") << c.what;
        EXPECT_EQ(answer.receivedText(), bytesToHexText(c.bytes)) << c.what;
    }
}

TEST(Answer, AssemblyIsCompleteAtTheLengthBytesCount) {
    const Bytes frame{0xAA, 0x00, 0x02, 0x00, 0x05, 0x07, 0xBB};
    AnswerAssembly pieces;
    EXPECT_FALSE(pieces.answer().has_value());  // nothing arrived: no answer
    EXPECT_FALSE(pieces.add(frame.data(), 2));  // length byte not there yet
    EXPECT_FALSE(pieces.add(frame.data() + 2, 3));
    // The rest with a report's zero padding behind it.
    Bytes rest(frame.begin() + 5, frame.end());
    rest.resize(60);
    EXPECT_TRUE(pieces.add(rest.data(), rest.size()));
    EXPECT_EQ(pieces.answer(), frame);

    // A first byte other than AA cannot start a frame: damaged at once, whatever follows.
    AnswerAssembly garbage;
    const Bytes noStart{0x13, 0x37};
    EXPECT_TRUE(garbage.add(noStart.data(), noStart.size()));
    EXPECT_FALSE(Answer(*garbage.answer()).whole());
}

TEST(Answer, CutFromReceivedBytesByItsLength) {
    // Length 2 gives 7 bytes; whatever follows is not part of the answer.
    EXPECT_EQ(answerFrame(Bytes{0xAA, 0, 2, 0, 5, 7, 0xBB, 0, 0, 0})->size(), 7u);
    // A length byte that claims more than arrived is bounded by what arrived.
    EXPECT_EQ(answerFrame(Bytes{0xAA, 0, 0xF0, 0, 1})->size(), 5u);
    // Nothing received is no answer, never a zero-filled one.
    EXPECT_FALSE(answerFrame(Bytes{}).has_value());
}

TEST(ModuleFrame, BuildAndChecksum) {
    EXPECT_EQ(bytesToSpacedHex(*moduleFrame(0xC1, {0x01})), "BB 00 C1 00 01 01 C3 7E");
    EXPECT_EQ(bytesToSpacedHex(*moduleFrame(0x22, {})), "BB 00 22 00 00 22 7E");
    EXPECT_EQ(bytesToSpacedHex(*moduleFrame(0xC2, {0x00})), "BB 00 C2 00 01 00 C3 7E");
    EXPECT_FALSE(moduleFrame(0x49, Bytes(256)).ok());
    // The checksum the tool writes: the last two digits of the plain sum.
    EXPECT_EQ(moduleChecksum("00 C9 00 07 03 00 00 00 00 00 08"), "DB");
    EXPECT_EQ(
        moduleChecksum(" 00 0c 00  13 01 00 00  00 20 60 00 E2 00 51 28 93 0D 01 14 17 40 11 22"),
        "3A");
    EXPECT_EQ(moduleChecksum("  00 39 00  09 00 00 00  00 01 00 00  00 08 "), "4B");
    EXPECT_EQ(moduleChecksum("FF 01"), "00");
}

TEST(ModuleFrame, AnswerCutAndFields) {
    // Reader answer: AA 00 L 00 + module answer + check + BB.
    const std::string recvdata = "AA000900BB01FF0001151674BB";
    const ModuleAnswer module{moduleAnswerText(recvdata)};
    EXPECT_EQ(module.text, "BB01FF00011516");
    EXPECT_EQ(module.command(), "FF");
    EXPECT_EQ(module.paramLengthLow(), "01");
    EXPECT_EQ(module.firstParam(), "15");
    EXPECT_EQ(ModuleAnswer{"BB01"}.firstParam(), "");
    EXPECT_EQ(moduleAnswerText("AA00"), "");
}

TEST(ModuleFrame, OnlyWholeModuleAnswersAreTaken) {
    // AA 00 L 00, then the module answer, XOR check and BB framed around it.
    const auto carried = [](const std::string& module) {
        auto frame = readerFrame("00", "00" + module);
        return Answer(frame->bytes);
    };
    const auto whole = moduleAnswerIn(carried("BB01FF00011516 7E"));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->text, "BB01FF000115167E");
    EXPECT_EQ(whole->firstParam(), "15");
    EXPECT_EQ(wholeModuleAnswer("bb 00 22 00 00 22 7e ")->command(), "22");

    for (const char* damaged : {
             "BB01FF00011517 7E",  // checksum wrong
             "BB01FF00021516 7E",  // PL claims more parameters than came
             "BA01FF00011516 7E",  // no BB in front
             "BB01FF00011516 7F",  // end byte not 7E
             "BB01FF0001",         // cut short
             "",                   // no module answer at all
         }) {
        EXPECT_FALSE(moduleAnswerIn(carried(damaged)).has_value()) << damaged;
        EXPECT_FALSE(wholeModuleAnswer(damaged).has_value()) << damaged;
    }
    // A whole module answer inside a damaged reader answer is not taken either.
    Bytes bytes = carried("BB01FF00011516 7E").bytes();
    bytes[bytes.size() - 2] ^= 0x01;
    EXPECT_FALSE(moduleAnswerIn(Answer(bytes)).has_value());
}

// A reader double that answers with fixed bytes or fails the write.
struct FixedReader : Reader {
    Transfer transfer;
    Bytes sent;
    Transfer exchange(const Bytes& frame, std::chrono::milliseconds) override {
        sent = frame;
        return transfer;
    }
    std::string describe() const override { return "fixed"; }
};

TEST(Exchange, EchoAndWriteFailureLines) {
    FixedReader reader;
    reader.transfer = {Transfer::Status::Answered, Bytes{0xAA, 0, 2, 0, 5, 7, 0xBB, 0, 0}, {}};
    Log log;
    auto answer =
        exchange(reader, *readerFrame("00", "83"), std::chrono::milliseconds(300), true, log);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->text(),
              "AA00020005"
              "07BB");
    EXPECT_EQ(log, (Log{"发送...AA00018382BB", "接收...AA0002000507BB"}));

    log.clear();
    reader.transfer = {Transfer::Status::WriteFailed, {}, "gone"};
    EXPECT_FALSE(
        exchange(reader, *readerFrame("00", "83"), std::chrono::milliseconds(300), false, log));
    EXPECT_EQ(log, (Log{"无有效数据，请检查设备是否联接...."}));

    log.clear();
    reader.transfer = {Transfer::Status::NoAnswer, {}, {}};
    EXPECT_FALSE(
        exchange(reader, *readerFrame("00", "83"), std::chrono::milliseconds(300), false, log));
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace orvanta::link

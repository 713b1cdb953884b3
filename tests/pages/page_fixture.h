// A reader that records the frames it gets and answers with prepared bytes, and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "link/codec/hex_text.h"
#include "link/codec/reader.h"
#include "link/codec/reader_frame.h"
#include "pages/command.h"
#include "pages/context.h"
#include "pages/input_text.h"
#include "texts/texts.h"

namespace orvanta::pages::test {

// A refusal as the window shows it: fields named by their captions.
inline std::string shown(const std::string& refusal) {
    return shownRefusal(refusal, Audience::Window);
}

struct RecordingReader : link::Reader {
    std::vector<std::string> sent;  // each frame as spaced hex
    std::deque<link::Transfer> answers;

    link::Transfer exchange(const link::Bytes& frame, std::chrono::milliseconds) override {
        sent.push_back(link::bytesToSpacedHex(frame));
        if (answers.empty())
            return {link::Transfer::Status::NoAnswer, {}, {}};
        auto t = answers.front();
        answers.pop_front();
        return t;
    }
    std::string describe() const override { return "recording"; }

    // Queues an answer given as hexadecimal text.
    void answer(const std::string& hex) {
        answers.push_back({link::Transfer::Status::Answered, link::pairsToBytes(hex), {}});
    }
    // Queues a whole answer frame at address 00 around `payload` (status byte first).
    void answerPayload(const std::string& payload) {
        answers.push_back(
            {link::Transfer::Status::Answered, link::readerFrame("00", payload)->bytes, {}});
    }
};

// Outcome::values and Outcome::fields.
using Values = std::vector<std::pair<std::string, std::string>>;
using Fields = Values;

inline link::ClockTime fixedTime() {
    return {2026, 12, 15, 14, 5, 9};
}
inline const std::string kStamp = "02:05:09 PM";

// Runs catalogue verb `verb` with `given` inputs (the others at their defaults).
inline link::Outcome runVerb(Context& ctx, const char* verb, const Inputs& given = {}) {
    const Command* c = findVerb(verb);
    EXPECT_NE(c, nullptr) << verb;
    if (c == nullptr)
        return link::Outcome::badInput("no such verb");
    return runCommand(*c, ctx, withDefaults(*c, given));
}

// The catalogue's English for the life of the object; Chinese, the default, after it.
struct EnglishTexts {
    EnglishTexts() { text::setLanguage(text::Language::English); }
    ~EnglishTexts() { text::setLanguage(text::Language::Chinese); }
};

struct PageTest : ::testing::Test {
    RecordingReader reader;
    Context ctx{reader, nullptr, "00", false, fixedTime};
};

}  // namespace orvanta::pages::test

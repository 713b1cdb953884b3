// Module answers behind 0xCE as a reader sends them, and a serial port that answers from a list.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "link/codec/serial_channel.h"
#include "tests/pages/page_fixture.h"

namespace orvanta::pages::test {

// The module frame of `command` with parameters given as hex text (type 01, as answers carry).
inline std::string moduleHex(std::uint8_t command, const std::string& params,
                             std::uint8_t type = 0x01) {
    return link::bytesToHexText(*link::moduleFrame(command, link::pairsToBytes(params), type));
}

// A reader answer with status 00 carrying `module` (hex text) as its data.
inline std::string passThroughAnswer(const std::string& module) {
    return link::bytesToHexText(link::readerFrame("00", "00" + module)->bytes);
}

// An inventory answer for a tag: RSSI C9, PC for the EPC's words, the EPC, the CRC word.
inline std::string inventoryAnswer(const std::string& epc, const std::string& crc = "1234") {
    const std::size_t words = epc.size() / 4;
    return passThroughAnswer(
        moduleHex(0x22, "C9" + link::byteHex(words << 3) + "00" + epc + crc, 0x02));
}
// The module's answer when no tag answered: 8 bytes.
inline std::string noTagAnswer() {
    return passThroughAnswer(moduleHex(0xFF, "83"));
}

// The spaced hex of the pass-through frame of a module frame given as spaced hex.
inline std::string wrappedHex(const std::string& module) {
    return link::bytesToSpacedHex(link::passThroughFrame("00", module)->bytes);
}

struct FakeSerial : link::SerialChannel {
    bool open = true;
    bool closed = false;  // close() was called
    std::vector<std::string> written;
    std::deque<std::string> blocks;  // answers to the next requests, as hex

    bool isOpen() const override { return open; }
    bool write(const link::Bytes& bytes) override {
        if (!open)
            return false;
        written.push_back(link::bytesToSpacedHex(bytes));
        return true;
    }
    std::optional<link::Bytes> request(const link::Bytes& bytes,
                                       std::chrono::milliseconds) override {
        if (!write(bytes) || blocks.empty())
            return std::nullopt;
        auto block = link::pairsToBytes(blocks.front());
        blocks.pop_front();
        return block;
    }
    void close() override {
        open = false;
        closed = true;
    }
};

}  // namespace orvanta::pages::test

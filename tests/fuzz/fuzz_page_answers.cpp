// Fuzzes every page command's decoding of what comes back: each catalogue command, with its
// default inputs, runs against a reader and a serial port that answer with the fuzzer's bytes.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/codec/hex_text.h"
#include "link/codec/reader.h"
#include "link/codec/reader_frame.h"
#include "link/codec/serial_channel.h"
#include "pages/command.h"
#include "pages/context.h"

using namespace orvanta;

namespace {

// Every exchange gets the same answer; none at all when it is empty.
struct ScriptedReader : link::Reader {
    link::Bytes answer;
    link::Transfer exchange(const link::Bytes&, std::chrono::milliseconds) override {
        if (answer.empty())
            return {link::Transfer::Status::NoAnswer, {}, {}};
        return {link::Transfer::Status::Answered, answer, {}};
    }
    std::string describe() const override { return "fuzz"; }
};

struct ScriptedSerial : link::SerialChannel {
    link::Bytes block;
    bool isOpen() const override { return true; }
    bool write(const link::Bytes&) override { return true; }
    std::optional<link::Bytes> request(const link::Bytes&, std::chrono::milliseconds) override {
        if (block.empty())
            return std::nullopt;
        return block;
    }
    void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto& commands = pages::catalogue();
    const pages::Command& command = commands[data[0] % commands.size()];
    const link::Bytes rest(data + 2, data + size);

    ScriptedReader reader;
    ScriptedSerial serial;
    // Odd second bytes wrap the rest as the payload of a whole frame, so that decoding gets past
    // the frame check; even ones hand it over raw.
    if (data[1] % 2 == 1 && !rest.empty() && rest.size() <= link::kMaxPayloadBytes) {
        auto frame = link::readerFrame("00", link::bytesToHexText(rest));
        if (frame)
            reader.answer = frame->bytes;
    } else {
        reader.answer = rest;
    }
    serial.block = rest;

    pages::Context ctx{reader};
    ctx.serial = &serial;
    ctx.echo = data[1] & 2;
    ctx.clock = [] { return link::ClockTime{2026, 12, 15, 14, 5, 9}; };
    const link::Outcome outcome = pages::runCommand(command, ctx, pages::withDefaults(command, {}));
    if (outcome.verdict == link::Verdict::BadInput && outcome.error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}

// Fuzzes the judgement and decoding of whatever bytes a reader sends back, and their reassembly
// from a stream cut into arbitrary pieces (TCP segments, HID input reports).
#include <cstddef>
#include <cstdint>

#include "link/codec/hex_text.h"
#include "link/codec/log_text.h"
#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"

using namespace orvanta::link;

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte cuts the rest into pieces of 1..16 bytes.
    const std::size_t piece = data[0] % 16 + 1;
    const Bytes received(data + 1, data + size);
    AnswerAssembly assembly;
    std::size_t fed = 0;
    while (fed < received.size() && !assembly.complete()) {
        const std::size_t n = std::min(piece, received.size() - fed);
        assembly.add(received.data() + fed, n);
        fed += n;
    }
    auto frame = assembly.answer();
    check(frame.has_value() == !received.empty());
    if (!frame)
        return 0;
    // The assembly keeps no more than one frame and only what arrived, in order.
    check(frame->size() <= received.size());
    check(std::equal(frame->begin(), frame->end(), received.begin()));
    check(*frame == *answerFrame(received) || !assembly.complete() || received[0] != 0xAA);

    const Answer answer(*frame);
    if (answer.whole()) {
        // A whole frame is exactly what the frame builder makes of its address and payload (a
        // reader may answer up to 255 payload bytes, more than a command may carry).
        const Bytes payload(frame->begin() + 3, frame->end() - 2);
        auto rebuilt = readerFrame(byteHex((*frame)[1]), bytesToHexText(payload));
        check(payload.empty() || payload.size() > kMaxPayloadBytes ||
              (rebuilt.ok() && rebuilt->bytes == *frame));
        check(answer.text() == answer.receivedText());
    } else {
        check(answer.text().empty() && answer.status().empty() && answer.dataText().empty());
        check(!moduleAnswerIn(answer).has_value());
    }
    (void)answer.code();
    for (std::size_t first = 0; first < answer.text().size() + 4; first += 3) {
        (void)answer.chars(first, 16);
        (void)answer.charsToCheck(first);
        if (answer.dataChars(first, 16).size() > answer.charsToCheck(1).size())
            __builtin_trap();
    }
    (void)Getchr(answer.dataText());
    if (auto module = moduleAnswerIn(answer)) {
        check(isWholeModuleFrame(pairsToBytes(module->text)));
        (void)module->command();
        (void)module->paramLengthLow();
        (void)module->firstParam();
    }
    (void)logLines(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

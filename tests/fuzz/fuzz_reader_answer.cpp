// Fuzzes the decoding of whatever bytes a reader sends back.
#include <cstddef>
#include <cstdint>

#include "link/codec/hex_text.h"
#include "link/codec/log_text.h"
#include "link/codec/reader_frame.h"

using namespace orvanta::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes received(data, data + size);
    auto frame = answerFrame(received);
    if (!frame)
        return 0;
    if (frame->size() > received.size())
        __builtin_trap();
    const Answer answer(*frame);
    (void)answer.status();
    (void)answer.code();
    (void)answer.dataText();
    for (std::size_t first = 0; first < answer.text().size() + 4; first += 3) {
        (void)answer.chars(first, 16);
        (void)answer.charsToCheck(first);
        if (answer.dataChars(first, 16).size() > answer.charsToCheck(1).size())
            __builtin_trap();
    }
    (void)Getchr(answer.dataText());
    (void)logLines(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

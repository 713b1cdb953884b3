// Fuzzes what operators type: payload texts, EPC arithmetic, integer fields, character sets.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/codec/epc_step.h"
#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "link/codec/reader_frame.h"

using namespace orvanta::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Refusing a text is an acceptable result; only a frame that was built is held to the size
    // limit.
    if (auto frame = readerFrame("00", text)) {
        if (frame->bytes.size() > kMaxFrameBytes)
            __builtin_trap();
    }
    if (auto frame = passThroughFrame("0a", text)) {
        if (frame->bytes.size() > kMaxFrameBytes)
            __builtin_trap();
    }
    (void)rawFrame(text);
    // One input supplies both operands, and the parity of its size sets the flag: 5 bytes give a
    // 2-byte first text, a 3-byte second text and false.
    const std::size_t half = size / 2;
    (void)addstep(text.substr(0, half), text.substr(half), size % 2 == 0);
    (void)toolkitInt(text);
    (void)GetAscii(text);
    (void)cdate(text);
    return 0;
}

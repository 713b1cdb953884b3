// Fuzzes the cut of a module answer out of a reader answer and the reading of its fields.
#include <cstddef>
#include <cstdint>

#include "link/codec/hex_text.h"
#include "link/codec/module_frame.h"

using namespace orvanta::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string recvdata = bytesToHexText(data, size);
    const ModuleAnswer module{moduleAnswerText(recvdata)};
    (void)module.command();
    (void)module.paramLengthLow();
    (void)module.firstParam();
    // A bare module block as the serial port delivers it.
    const ModuleAnswer block{recvdata};
    (void)block.firstParam();
    return 0;
}

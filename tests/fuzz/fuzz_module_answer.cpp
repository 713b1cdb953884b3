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
    // Judged whole, it is exactly the frame the module frame builder makes of its fields.
    if (auto whole = wholeModuleAnswer(recvdata)) {
        const Bytes bytes(data, data + size);
        if (bytes[3] == 0) {
            auto rebuilt =
                moduleFrame(bytes[2], Bytes(bytes.begin() + 5, bytes.end() - 2), bytes[1]);
            if (!rebuilt.ok() || *rebuilt != bytes)
                __builtin_trap();
        }
        (void)whole->command();
    }
    return 0;
}

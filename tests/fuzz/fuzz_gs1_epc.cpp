// Fuzzes the GS1 EPC decoder on any 96 bits and the tag URI reader on any text: whatever decodes
// encodes back to the same bits, and whatever encodes decodes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/codec/gs1_uri.h"

using namespace orvanta::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 12) {
        Epc96 bits;
        std::copy(data, data + 12, bits.begin());
        if (auto epc = decodeGs1(bits)) {
            auto again = encodeGs1(*epc);
            if (!again || *again != bits)
                __builtin_trap();
            auto hex = encodeGs1TagUri(gs1TagUri(*epc));
            if (!hex || *hex != epc96Hex(bits))
                __builtin_trap();
            (void)gs1Values(*epc);
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)gs1Reading(text);
    if (auto hex = encodeGs1TagUri(text)) {
        auto epc = gs1Reading(*hex);
        if (!epc || *encodeGs1TagUri(gs1TagUri(*epc)) != *hex)
            __builtin_trap();
    }
    return 0;
}

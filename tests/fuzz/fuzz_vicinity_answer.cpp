// Fuzzes the ISO 15693 answer decoders: the inventory's card listing and the lines of the
// flag-driven commands, on whatever bytes a reader sends back.
#include <cstddef>
#include <cstdint>

#include "link/codec/outcome.h"
#include "link/codec/reader_frame.h"
#include "pages/hf_vicinity.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const link::Answer answer(link::Bytes(data, data + size));
    link::Outcome outcome;
    pages::inventoryLines(answer, outcome);
    for (auto kind : {pages::VicinityAnswer::None, pages::VicinityAnswer::Blocks,
                      pages::VicinityAnswer::SystemInfo, pages::VicinityAnswer::Security}) {
        pages::vicinityLines(kind, answer, outcome);
    }
    // Every listed card has its whole UID.
    for (const auto& [name, value] : outcome.values) {
        if (name == "uid" && value.size() > 16)
            __builtin_trap();
    }
    return 0;
}

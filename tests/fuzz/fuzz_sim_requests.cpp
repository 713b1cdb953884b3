// Fuzzes the virtual reader's side of the link: a byte stream cut into frames as the TCP server and
// the pseudo-terminal cut it, every piece answered by a reader of either family.
#include <cstddef>
#include <cstdint>

#include "link/codec/module_frame.h"
#include "link/codec/reader_frame.h"
#include "sim/frame_assembler.h"
#include "sim/virtual_reader.h"

using namespace orvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // First byte: the family and the size of the pieces the stream arrives in.
    const sim::Family family = data[0] & 1 ? sim::Family::Hf : sim::Family::Uhf;
    const std::size_t piece = data[0] / 2 % 32 + 1;
    sim::VirtualReader reader(family);
    sim::ReaderFrameAssembler frames;
    sim::ModuleFrameAssembler modules;

    auto answerFrames = [&] {
        while (auto request = frames.next()) {
            if (auto answer = reader.handleFrame(*request); answer && !link::isWholeFrame(*answer))
                __builtin_trap();  // every answer the reader sends is one whole frame
        }
    };
    auto answerModules = [&] {
        while (auto request = modules.next())
            (void)reader.handleModuleFrame(*request);
    };
    for (std::size_t at = 1; at < size; at += piece) {
        const link::Bytes chunk(data + at, data + std::min(size, at + piece));
        frames.feed(chunk);
        modules.feed(chunk);
        answerFrames();
        answerModules();
    }
    if (auto rest = frames.flush(); rest) {
        if (auto answer = reader.handleFrame(*rest); answer && !link::isWholeFrame(*answer))
            __builtin_trap();
    }
    if (auto rest = modules.flush(); rest)
        (void)reader.handleModuleFrame(*rest);
    return 0;
}

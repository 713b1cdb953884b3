// Fuzzes the decoding of tag access answers (read, write, lock, kill), failure texts and TIDs.
#include <cstddef>
#include <cstdint>

#include "link/codec/hex_text.h"
#include "link/codec/tag_memory.h"
#include "link/codec/tid.h"

using namespace orvanta::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, data + size);
    const std::optional<ModuleAnswer> answer{ModuleAnswer{bytesToHexText(bytes)}};
    for (std::uint8_t command : {module_command::kRead, module_command::kWrite,
                                 module_command::kLock, module_command::kKill}) {
        const TagAccessReply r = tagAccessReply(command, true, answer);
        // A success always names a tag and, for a read, carries whole words.
        if (r.kind == TagAccessReply::Kind::Done &&
            (r.pc.size() != 4 || r.words.size() % 2 != 0 ||
             (command == module_command::kRead && r.words.empty())))
            __builtin_trap();
        if (r.kind == TagAccessReply::Kind::Failed && tagFailureText(r.code).empty())
            __builtin_trap();
    }
    if (auto tid = decodeTid(bytes)) {
        if (tid->maskDesigner > 0x1FF || tid->model > 0xFFF || tid->serial.size() % 2 != 0)
            __builtin_trap();
    }
    return 0;
}

// Reads the output report size out of a HID report descriptor (short items only matter here).
#include "link/transport/hid_report_size.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace orvanta::link {

namespace {

// Short item prefix byte:  bit 7-4 tag, bit 3-2 type (0 main, 1 global, 2 local), bit 1-0 size
// (0, 1, 2 or 4 data bytes, little-endian). 0xFE starts a long item: data size, tag, data.
constexpr std::uint8_t kLongItem = 0xFE;
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTagOutput = 0x9;       // main
constexpr int kTagReportSize = 0x7;   // global, bits per field
constexpr int kTagReportId = 0x8;     // global
constexpr int kTagReportCount = 0x9;  // global, fields
constexpr int kTagPush = 0xA;         // global
constexpr int kTagPop = 0xB;          // global

struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

}  // namespace

std::size_t outputReportBytes(const Bytes& descriptor) {
    std::map<std::uint32_t, std::uint64_t> bitsById;
    std::vector<Globals> stack;
    Globals g;
    std::size_t i = 0;
    while (i < descriptor.size()) {
        const std::uint8_t prefix = descriptor[i];
        if (prefix == kLongItem) {
            if (i + 1 >= descriptor.size())
                return 0;
            i += 3 + std::size_t{descriptor[i + 1]};
            continue;
        }
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + size > descriptor.size())
            return 0;
        std::uint32_t data = 0;
        for (std::size_t k = 0; k < size; ++k)
            data |= std::uint32_t{descriptor[i + 1 + k]} << (8 * k);
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        if (type == kTypeGlobal) {
            switch (tag) {
                case kTagReportSize:
                    g.reportSize = data;
                    break;
                case kTagReportCount:
                    g.reportCount = data;
                    break;
                case kTagReportId:
                    g.reportId = data;
                    break;
                case kTagPush:
                    stack.push_back(g);
                    break;
                case kTagPop:
                    if (!stack.empty()) {
                        g = stack.back();
                        stack.pop_back();
                    }
                    break;
                default:
                    break;
            }
        } else if (type == kTypeMain && tag == kTagOutput) {
            bitsById[g.reportId] += std::uint64_t{g.reportSize} * g.reportCount;
        }
        i += 1 + size;
    }
    std::uint64_t bits = 0;
    for (const auto& [id, b] : bitsById)
        bits = std::max(bits, b);
    return static_cast<std::size_t>((bits + 7) / 8);
}

}  // namespace orvanta::link

// TID decoding and the GS1 list of mask designer IDs.
#include "link/codec/tid.h"

#include <algorithm>
#include <iterator>

#include "link/codec/hex_text.h"
#include "texts/texts.h"

namespace orvanta::link {
namespace {

// Splits the first two words of a TID into flags, maker and model, and finds the maker's name in a
// sorted table. The length and class checks come first and are the only refusals. After them the
// XTID flag decides where a serial is looked for, and a serial cut short or a maker not in the
// table just leaves its field empty.
struct Designer {
    std::uint16_t id;
    std::string_view name;
};

// GS1's register of mask designer IDs (the chip makers), by ID.
constexpr Designer kDesigners[] = {
    {0x001, "Impinj"},
    {0x002, "Texas Instruments"},
    {0x003, "Alien Technology"},
    {0x004, "Intelleflex"},
    {0x005, "Atmel"},
    {0x006, "NXP Semiconductors"},
    {0x007, "STMicroelectronics"},
    {0x008, "EP Microelectronics"},
    {0x009, "Motorola"},
    {0x00A, "Sentech Snd Bhd"},
    {0x00B, "EM Microelectronic"},
    {0x00C, "Renesas Technology"},
    {0x00D, "Mstar"},
    {0x00E, "Tyco International"},
    {0x00F, "Quanray Electronics"},
    {0x010, "Fujitsu"},
    {0x011, "LSIS"},
    {0x012, "CAEN RFID"},
    {0x013, "Productivity Engineering"},
    {0x014, "Federal Electric"},
    {0x015, "ON Semiconductor"},
    {0x016, "Ramtron"},
    {0x017, "Tego"},
    {0x018, "Ceitec"},
    {0x019, "CPA Wernher von Braun"},
    {0x01A, "TransCore"},
    {0x01B, "Nationz"},
    {0x01C, "Invengo"},
    {0x01D, "Kiloway"},
    {0x01E, "Longjing Microelectronics"},
    {0x01F, "Chipus Microelectronics"},
};

}  // namespace

std::string_view maskDesignerName(std::uint16_t id) {
    // The binary search needs the table in ascending ID order. For an absent ID it stops at the
    // next higher entry or at the end, hence both tests below.
    const auto it = std::lower_bound(std::begin(kDesigners), std::end(kDesigners), id,
                                     [](const Designer& d, std::uint16_t v) { return d.id < v; });
    return it != std::end(kDesigners) && it->id == id ? it->name : std::string_view();
}

Result<TidInfo> decodeTid(const Bytes& tid) {
    if (tid.size() < 4)
        return Error{text::say("tid.too-short", {std::to_string(tid.size())})};
    if (tid[0] != kTidClassE2)
        return Error{text::say("tid.not-e2", {byteHex(tid[0])})};
    TidInfo info;
    // Joins bits 08-13 into one number. E2 80 11 05 gives 0x801: XTID set, the other flags clear,
    // designer 0x001; the model is then 0x105.
    const unsigned twelve = static_cast<unsigned>(tid[1]) << 4 | tid[2] >> 4;
    info.xtid = (twelve & 0x800) != 0;
    info.security = (twelve & 0x400) != 0;
    info.file = (twelve & 0x200) != 0;
    info.maskDesigner = static_cast<std::uint16_t>(twelve & 0x1FF);
    info.model = static_cast<std::uint16_t>((tid[2] & 0x0F) << 8 | tid[3]);
    info.maker = std::string(maskDesignerName(info.maskDesigner));
    if (info.xtid) {
        // The header's low three bits: 0 no serial, N one of 48 + 16 (N - 1) bits.
        if (tid.size() < 6)
            return info;
        const unsigned n = tid[5] & 0x07;
        // N = 1 gives 6 bytes and N = 7 gives 18; they start at byte 6, right after the header.
        const std::size_t bytes = n == 0 ? 0 : 6 + 2 * (n - 1);
        if (bytes != 0 && tid.size() >= 6 + bytes)
            info.serial = bytesToHexText(tid.data() + 6, bytes);
    } else if (tid.size() > 4) {
        info.serial = bytesToHexText(tid.data() + 4, tid.size() - 4);
    }
    return info;
}

}  // namespace orvanta::link

// The scheme and partition tables of the 96-bit GS1 EPCs.
#include "link/codec/gs1_schemes.h"

#include <array>

namespace orvanta::link {
namespace {

// clang-format off
const std::array<Gs1SchemeInfo, 6> kSchemes{{
    {Gs1Scheme::Sgtin96, 0x30, "SGTIN-96", "sgtin-96", "sgtin",
     {"company prefix", "item reference", "serial"},
     {"company_prefix", "item_reference", "serial"}, 44, 1, 38, false},
    {Gs1Scheme::Sscc96, 0x31, "SSCC-96", "sscc-96", "sscc",
     {"company prefix", "serial reference", ""},
     {"company_prefix", "serial_reference", ""}, 58, 5, 0, false},
    {Gs1Scheme::Sgln96, 0x32, "SGLN-96", "sgln-96", "sgln",
     {"company prefix", "location reference", "extension"},
     {"company_prefix", "location_reference", "extension"}, 41, 0, 41, false},
    {Gs1Scheme::Grai96, 0x33, "GRAI-96", "grai-96", "grai",
     {"company prefix", "asset type", "serial"},
     {"company_prefix", "asset_type", "serial"}, 44, 0, 38, false},
    {Gs1Scheme::Giai96, 0x34, "GIAI-96", "giai-96", "giai",
     {"company prefix", "individual asset reference", ""},
     {"company_prefix", "asset_reference", ""}, 82, 13, 0, true},
    {Gs1Scheme::Gid96, 0x35, "GID-96", "gid-96", "gid",
     {"general manager number", "object class", "serial"},
     {"general_manager", "object_class", "serial"}, 0, 0, kGidSerialBits, true},
}};

// Company prefix bits for partitions 0 to 6 (12 down to 6 digits); the same in every scheme.
constexpr std::array<int, 7> kPrefixBits{40, 37, 34, 30, 27, 24, 20};
// clang-format on

}  // namespace

// The enum value is the row index, so a new scheme must take the same position in the enum and in
// the table.
const Gs1SchemeInfo& gs1SchemeInfo(Gs1Scheme scheme) {
    return kSchemes[static_cast<std::size_t>(scheme)];
}

// Compares the whole header byte with each row; a header outside 0x30 to 0x35 gives nothing, which
// decodeGs1 reports as an error.
std::optional<Gs1Scheme> gs1SchemeByHeader(std::uint8_t header) {
    for (const auto& s : kSchemes) {
        if (s.header == header)
            return s.scheme;
    }
    return std::nullopt;
}

// The comparison is exact, so the caller lowers the case first, as parseGs1TagUri does.
std::optional<Gs1Scheme> gs1SchemeByTagName(std::string_view name) {
    for (const auto& s : kSchemes) {
        if (s.tagName == name)
            return s.scheme;
    }
    return std::nullopt;
}

// Partition must be 0 to 6, since it indexes the table unchecked. GID-96 must not come here: its
// row has 0 shared bits, which would make the reference width negative.
Gs1Partition gs1Partition(const Gs1SchemeInfo& info, int partition) {
    const int prefixBits = kPrefixBits[static_cast<std::size_t>(partition)];
    // Each step takes one digit from the prefix and gives it to the reference, while the bits keep
    // their total. SGTIN-96 at partition 5 has 24 prefix bits for 7 digits, and 44 - 24 = 20
    // reference bits for 1 + 5 = 6 digits.
    return {prefixBits, kMaxPrefixDigits - partition, info.prefixAndReferenceBits - prefixBits,
            info.referenceDigitsAt0 + partition};
}

}  // namespace orvanta::link

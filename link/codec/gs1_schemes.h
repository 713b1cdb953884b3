// The 96-bit GS1 EPC schemes: headers, names, and the partition table that divides the bits
// and digits between the company prefix and the scheme's reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvanta::link {

enum class Gs1Scheme : std::uint8_t { Sgtin96, Sscc96, Sgln96, Grai96, Giai96, Gid96 };

// One scheme. Partitioned schemes lay out, from the first bit:
//   header 8 | filter 3 | partition 3 | company prefix | reference | serial | zeros
// with company prefix + reference = `prefixAndReferenceBits` and the zeros filling up to 96
// (SSCC-96 only: 24 reserved bits). GID-96 has no partition:
//   header 8 | general manager number 28 | object class 24 | serial 36
struct Gs1SchemeInfo {
    Gs1Scheme scheme;
    std::uint8_t header;
    std::string_view title;    // "SGTIN-96", for messages
    std::string_view tagName;  // in the tag URI: "sgtin-96"
    std::string_view idName;   // in the pure identity URI: "sgtin"
    // The fields as people and scripts name them: [0] company prefix, [1] reference,
    // [2] serial (empty where the scheme has none).
    std::string_view partNames[3];
    std::string_view valueNames[3];
    int prefixAndReferenceBits;  // 0 for GID-96
    int referenceDigitsAt0;      // the reference's digits at partition 0 (12-digit prefix)
    int serialBits;              // 0 where the scheme has no serial
    // GIAI-96: the reference is a whole number without leading zeros, bounded by its bits, at
    // most `referenceDigitsAt0 + partition` digits; elsewhere it has exactly that many digits.
    bool referenceIsNumber;
};

inline constexpr int kGidManagerBits = 28;
inline constexpr int kGidClassBits = 24;
inline constexpr int kGidSerialBits = 36;

// The table, one row per scheme in enum order.
const Gs1SchemeInfo& gs1SchemeInfo(Gs1Scheme scheme);
std::optional<Gs1Scheme> gs1SchemeByHeader(std::uint8_t header);
// By the name in a tag URI ("sgtin-96"), lower case.
std::optional<Gs1Scheme> gs1SchemeByTagName(std::string_view name);

// What partition value 0 to 6 gives a partitioned scheme.
struct Gs1Partition {
    int prefixBits;
    int prefixDigits;
    int referenceBits;
    int referenceDigits;  // GIAI-96: the most digits
};
Gs1Partition gs1Partition(const Gs1SchemeInfo& info, int partition);

inline constexpr int kMinPrefixDigits = 6;
inline constexpr int kMaxPrefixDigits = 12;
inline constexpr int kMaxFilter = 7;

}  // namespace orvanta::link

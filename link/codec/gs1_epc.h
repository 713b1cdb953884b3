// A 96-bit GS1 EPC as its fields, and the binary encoding of the tag's EPC bank.
#pragma once

#include <string>
#include <string_view>

#include "link/codec/gs1_bits.h"
#include "link/codec/gs1_schemes.h"
#include "link/codec/result.h"

namespace orvanta::link {

// The fields in decimal text as the URIs write them: the company prefix and fixed-width
// references with all their digits (leading zeros count: they give the partition), serials and
// GIAI-96's asset reference as whole numbers without leading zeros.
struct Gs1Epc {
    Gs1Scheme scheme = Gs1Scheme::Sgtin96;
    int filter = 0;             // 0 to 7; GID-96 has none
    std::string companyPrefix;  // GID-96: the general manager number
    std::string reference;      // the scheme's reference; GID-96: the object class
    std::string serial;         // serial, SGLN-96's extension; empty where the scheme has none

    bool operator==(const Gs1Epc&) const = default;
};

// The 96 bits of `epc`. What does not fit is refused, naming the part: a filter above 7, a
// company prefix outside 6 to 12 digits, prefix and reference digits that do not add up to the
// scheme's total, a number beyond its bits, a serial with a leading zero, a non-digit.
Result<Epc96> encodeGs1(const Gs1Epc& epc);

// The fields of a 96-bit EPC. An EPC of another scheme, partition 7, a field with more digits
// than its place allows or SSCC-96's reserved bits not zero: an error saying why it is not a GS1
// EPC of these schemes.
Result<Gs1Epc> decodeGs1(const Epc96& bits);

// Exactly 24 hexadecimal digits, blanks between them allowed, either case.
Result<Epc96> epc96FromHex(std::string_view text);
std::string epc96Hex(const Epc96& bits);

}  // namespace orvanta::link

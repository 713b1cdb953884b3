// Binary encoding and decoding of the 96-bit GS1 EPCs.
#include "link/codec/gs1_epc.h"

#include "link/codec/gs1_digits.h"
#include "link/codec/hex_text.h"

namespace orvanta::link {
namespace {

// Translates between the decimal text fields of a Gs1Epc and the 96 bits of a tag. The scheme's
// table row steers both directions: encodeGs1 picks it by the scheme in the struct, decodeGs1 by
// the first byte, and GID-96 then takes its own path because it has no filter or partition. For
// the others the partition decides where the company prefix ends and the reference begins, so it
// has to be known before either is written or read. Problems come back as error values, and the
// hexadecimal helpers form the outer edge.
constexpr int kHeaderBits = 8;
constexpr int kFilterAt = 8;
constexpr int kPartitionAt = 11;
constexpr int kPrefixAt = 14;

std::uint64_t bitLimit(int bits) {
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. bitLimit(38) is
    // 274877906943.
    return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

std::string named(const Gs1SchemeInfo& info, int part) {
    return std::string(info.title) + " " + std::string(info.partNames[part]);
}

// A whole-number field (serials, GID-96's fields, GIAI-96's reference) bounded by its bits.
Result<std::uint64_t> numberField(const Gs1SchemeInfo& info, int part, std::string_view text,
                                  int bits) {
    return plainNumber(text, bitLimit(bits), named(info, part));
}

Result<Epc96> encodeGid(const Gs1SchemeInfo& info, const Gs1Epc& epc) {
    const int bits[3] = {kGidManagerBits, kGidClassBits, kGidSerialBits};
    const std::string* texts[3] = {&epc.companyPrefix, &epc.reference, &epc.serial};
    Epc96 out{};
    putBits(out, 0, kHeaderBits, info.header);
    // The fields follow the header without gaps: 28 bits at 8, 24 bits at 36 and 36 bits at 60,
    // ending exactly at 96.
    int at = kHeaderBits;
    for (int part = 0; part < 3; ++part) {
        auto value = numberField(info, part, *texts[part], bits[part]);
        if (!value)
            return Error{value.error()};
        putBits(out, at, bits[part], *value);
        at += bits[part];
    }
    return out;
}

// The reference of a partitioned scheme: exactly the digits the partition leaves, or GIAI-96's
// whole number.
Result<std::uint64_t> referenceField(const Gs1SchemeInfo& info, const Gs1Epc& epc,
                                     const Gs1Partition& p) {
    const std::string& text = epc.reference;
    // A whole-number reference is stored without its digit count, so numberField refuses leading
    // zeros: "007" could only come back as "7".
    if (info.referenceIsNumber) {
        auto value = numberField(info, 1, text, p.referenceBits);
        if (value && static_cast<int>(text.size()) > p.referenceDigits) {
            return Error{named(info, 1) + " \"" + text + "\": at most " +
                         std::to_string(p.referenceDigits) + " digits with a " +
                         std::to_string(p.prefixDigits) + "-digit company prefix"};
        }
        return value;
    }
    // With a 12-digit company prefix SGLN-96 and GRAI-96 leave no digits for the reference. Empty
    // text is then the right input, but fixedDigits would refuse it, so it is answered here with
    // zero bits.
    if (p.referenceDigits == 0 && text.empty())
        return std::uint64_t{0};
    auto value = fixedDigits(text, named(info, 1));
    // The length is compared on the text because the number no longer shows leading zeros. The
    // exact digit count also guarantees that the value fits its bits, which matters because
    // putBits silently drops higher bits.
    if (value && static_cast<int>(text.size()) != p.referenceDigits) {
        return Error{named(info, 1) + " \"" + text + "\": " + std::to_string(text.size()) +
                     " digits, but with a " + std::to_string(p.prefixDigits) +
                     "-digit company prefix the two have " +
                     std::to_string(p.prefixDigits + p.referenceDigits) + " digits, so it has " +
                     std::to_string(p.referenceDigits)};
    }
    return value;
}

Result<Epc96> encodePartitioned(const Gs1SchemeInfo& info, const Gs1Epc& epc) {
    if (epc.filter < 0 || epc.filter > kMaxFilter)
        return Error{std::string(info.title) + " filter " + std::to_string(epc.filter) +
                     ": 0 to 7"};
    auto prefix = fixedDigits(epc.companyPrefix, named(info, 0));
    if (!prefix)
        return Error{prefix.error()};
    const int digits = static_cast<int>(epc.companyPrefix.size());
    // This must come before the partition is computed: gs1Partition uses it as a table index
    // without a check, and 5 or 13 digits would give 7 or -1.
    if (digits < kMinPrefixDigits || digits > kMaxPrefixDigits) {
        return Error{named(info, 0) + " \"" + epc.companyPrefix + "\": " + std::to_string(digits) +
                     " digits, a company prefix has 6 to 12"};
    }
    // For SGTIN-96 the prefix "1234567" has 7 digits, so the partition is 5: the prefix takes 24
    // bits at 14, the reference 20 bits (6 digits) at 38, and the serial 38 bits at 58.
    const int partition = kMaxPrefixDigits - digits;
    const Gs1Partition p = gs1Partition(info, partition);
    auto reference = referenceField(info, epc, p);
    if (!reference)
        return Error{reference.error()};
    Epc96 out{};
    putBits(out, 0, kHeaderBits, info.header);
    putBits(out, kFilterAt, 3, static_cast<std::uint64_t>(epc.filter));
    putBits(out, kPartitionAt, 3, static_cast<std::uint64_t>(partition));
    putBits(out, kPrefixAt, p.prefixBits, *prefix);
    putBits(out, kPrefixAt + p.prefixBits, p.referenceBits, *reference);
    if (info.serialBits > 0) {
        auto serial = numberField(info, 2, epc.serial, info.serialBits);
        if (!serial)
            return Error{serial.error()};
        putBits(out, kPrefixAt + info.prefixAndReferenceBits, info.serialBits, *serial);
    } else if (!epc.serial.empty()) {
        // A serial given to SSCC-96 or GIAI-96 is refused rather than dropped, so the caller does
        // not lose data unnoticed.
        return Error{std::string(info.title) + " has no serial: \"" + epc.serial + "\" left over"};
    }
    return out;
}

// Every bit pattern after the header is a valid GID-96, so this cannot fail; the filter keeps its
// default 0.
Gs1Epc decodeGid(const Gs1SchemeInfo& info, const Epc96& bits) {
    Gs1Epc epc;
    epc.scheme = info.scheme;
    epc.companyPrefix = std::to_string(getBits(bits, kHeaderBits, kGidManagerBits));
    epc.reference = std::to_string(getBits(bits, kHeaderBits + kGidManagerBits, kGidClassBits));
    epc.serial = std::to_string(
        getBits(bits, kHeaderBits + kGidManagerBits + kGidClassBits, kGidSerialBits));
    return epc;
}

Error notGs1(const Gs1SchemeInfo& info, const std::string& why) {
    return Error{"not a GS1 " + std::string(info.title) + " EPC: " + why};
}

Result<Gs1Epc> decodePartitioned(const Gs1SchemeInfo& info, const Epc96& bits) {
    Gs1Epc epc;
    epc.scheme = info.scheme;
    epc.filter = static_cast<int>(getBits(bits, kFilterAt, 3));
    const int partition = static_cast<int>(getBits(bits, kPartitionAt, 3));
    // Three bits can hold 7, but the prefix table has entries for 0 to 6 only, so this check must
    // precede gs1Partition.
    if (partition > 6)
        return notGs1(info, "partition 7 is not defined");
    const Gs1Partition p = gs1Partition(info, partition);
    const std::uint64_t prefix = getBits(bits, kPrefixAt, p.prefixBits);
    const std::uint64_t reference = getBits(bits, kPrefixAt + p.prefixBits, p.referenceBits);
    // The bits have room for more than the digits allow: at partition 6 the prefix has 20 bits, up
    // to 1048575, but only six digits, so 1000000 and above is refused.
    if (prefix >= powerOfTen(p.prefixDigits)) {
        return notGs1(info, "company prefix " + std::to_string(prefix) + " has more than " +
                                std::to_string(p.prefixDigits) + " digits");
    }
    // GIAI-96 needs no such check, because the largest number its bits hold has just the permitted
    // digits: 42 bits reach 4398046511103, which has 13. With no reference digits the limit is
    // 10^0 = 1, so only zero passes.
    if (!info.referenceIsNumber && reference >= powerOfTen(p.referenceDigits)) {
        return notGs1(info, std::string(info.partNames[1]) + " " + std::to_string(reference) +
                                " has more than " + std::to_string(p.referenceDigits) + " digits");
    }
    // The zeros in front must be restored, since encoding derives the partition from the length:
    // prefix 42 at partition 6 becomes "000042", and "42" would be refused.
    epc.companyPrefix = paddedDigits(prefix, p.prefixDigits);
    if (info.referenceIsNumber)
        epc.reference = std::to_string(reference);
    else if (p.referenceDigits > 0)
        epc.reference = paddedDigits(reference, p.referenceDigits);
    const int serialAt = kPrefixAt + info.prefixAndReferenceBits;
    if (info.serialBits > 0)
        epc.serial = std::to_string(getBits(bits, serialAt, info.serialBits));
    else if (serialAt < 96 && getBits(bits, serialAt, 96 - serialAt) != 0)
        return notGs1(info, "its last " + std::to_string(96 - serialAt) + " bits are not zero");
    return epc;
}

}  // namespace

Result<Epc96> encodeGs1(const Gs1Epc& epc) {
    const Gs1SchemeInfo& info = gs1SchemeInfo(epc.scheme);
    return epc.scheme == Gs1Scheme::Gid96 ? encodeGid(info, epc) : encodePartitioned(info, epc);
}

Result<Gs1Epc> decodeGs1(const Epc96& bits) {
    // The whole first byte is the header, so the scheme is settled before other bits are
    // interpreted.
    const auto scheme = gs1SchemeByHeader(bits[0]);
    if (!scheme) {
        return Error{
            "not a GS1 EPC of SGTIN-96, SSCC-96, SGLN-96, GRAI-96, GIAI-96 or GID-96: "
            "header " +
            byteHex(bits[0])};
    }
    const Gs1SchemeInfo& info = gs1SchemeInfo(*scheme);
    if (*scheme == Gs1Scheme::Gid96)
        return decodeGid(info, bits);
    return decodePartitioned(info, bits);
}

Result<Epc96> epc96FromHex(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return Error{"EPC \"" + std::string(text) + "\": hexadecimal digits only"};
        digits += c;
    }
    // Counted after the blanks are gone. The copy below relies on it: 24 digits make 12 bytes,
    // exactly the size of the array, and std::copy does not check its destination.
    if (digits.size() != 24) {
        return Error{"EPC \"" + std::string(text) + "\": " + std::to_string(digits.size()) +
                     " hexadecimal digits, a 96-bit EPC has 24"};
    }
    const Bytes bytes = pairsToBytes(digits);
    Epc96 out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

std::string epc96Hex(const Epc96& bits) {
    return bytesToHexText(bits.data(), bits.size());
}

}  // namespace orvanta::link

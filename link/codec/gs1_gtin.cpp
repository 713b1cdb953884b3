// GTINs as SGTIN-96 EPCs.
#include "link/codec/gs1_gtin.h"

#include "link/codec/epc_step.h"
#include "link/codec/gs1_digits.h"
#include "link/codec/gs1_schemes.h"
#include "link/codec/gs1_uri.h"
#include "texts/texts.h"

namespace orvanta::link {

// Builds SGTIN-96 EPCs from product numbers and steps their serials. A GTIN is first brought to 14
// checked digits, which sgtinOf then cuts into company prefix and item reference; the cut needs
// the prefix length from the caller, because the digits alone do not show it. The functions that
// start from an existing tag read it through gs1Reading and accept SGTIN-96 only. Refusals carry a
// message from the text table, except in gtinAndSerial, which just returns nothing.
Result<std::string> gtin14(std::string_view gtin) {
    while (!gtin.empty() && gtin.front() == ' ')
        gtin.remove_prefix(1);
    while (!gtin.empty() && gtin.back() == ' ')
        gtin.remove_suffix(1);
    const std::string text(gtin);
    if (!allDigits(text))
        return Error{text::say("gs1.gtin-digits", {text})};
    const std::size_t n = text.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return Error{text::say("gs1.gtin-length", {text, std::to_string(n)})};
    // The last digit is left out of the sum and compared with the result.
    const char check = gs1CheckDigit(std::string_view(text).substr(0, n - 1));
    if (text.back() != check) {
        return Error{text::say("gs1.gtin-check",
                               {text, std::string(1, text.back()), std::string(1, check)})};
    }
    // Zeros in front leave the check digit valid, because its weights are counted from the right
    // and zeros add nothing. A 13-digit GTIN gets one zero, an 8-digit one six.
    return std::string(14 - n, '0') + text;
}

Result<Gs1Epc> sgtinOf(std::string_view gtin, int prefixLength, int filter, std::uint64_t serial) {
    auto digits = gtin14(gtin);
    if (!digits)
        return Error{digits.error()};
    if (prefixLength < kMinPrefixDigits || prefixLength > kMaxPrefixDigits) {
        return Error{text::say("gs1.prefix-length", {std::to_string(prefixLength)})};
    }
    if (filter < 0 || filter > kMaxFilter)
        return Error{text::say("gs1.filter", {std::to_string(filter)})};
    if (serial > kSgtinSerialMax) {
        return Error{text::say("gs1.serial-beyond",
                               {std::to_string(serial), std::to_string(kSgtinSerialMax)})};
    }
    // GTIN-14: indicator | company prefix | item reference | check digit.
    const std::string& g = *digits;
    const auto length = static_cast<std::size_t>(prefixLength);
    Gs1Epc epc;
    epc.scheme = Gs1Scheme::Sgtin96;
    epc.filter = filter;
    epc.companyPrefix = g.substr(1, length);
    // The indicator digit moves to the front of the reference and the check digit is dropped. With
    // a 7-digit prefix "01234567890128" gives prefix "1234567" and reference "0" + "89012"; a
    // 12-digit prefix leaves the indicator alone.
    epc.reference = g.substr(0, 1) + g.substr(1 + length, 12 - length);
    epc.serial = std::to_string(serial);
    return epc;
}

Result<std::uint64_t> sgtinSerialStep(std::string_view hexStep) {
    std::string digits;
    for (char c : hexStep) {
        if (c != ' ')
            digits += c;
    }
    // An odd number of digits gets a zero in front to make whole pairs: "100" is read as "0100",
    // which is 256.
    auto bytes = hextobytes(digits.size() % 2 ? "0" + digits : digits);
    std::uint64_t value = 0;
    bool fits = bytes.ok() && !digits.empty();
    if (fits) {
        for (std::uint8_t b : *bytes) {
            // Tested before the shift, so the value cannot pass 38 bits or wrap, however long the
            // input is; leading zero bytes do no harm.
            fits = fits && value <= (kSgtinSerialMax >> 8);
            value = (value << 8) | b;
        }
    }
    if (!fits || value == 0 || value > kSgtinSerialMax) {
        return Error{text::say("gs1.step", {hexStep})};
    }
    return value;
}

Result<std::string> sgtinAfter(std::string_view epcHex, std::uint64_t step) {
    auto epc = gs1Reading(epcHex);
    if (!epc || epc->scheme != Gs1Scheme::Sgtin96)
        return Error{text::say("gs1.not-sgtin", {epcHex})};
    const std::uint64_t serial = std::stoull(epc->serial);
    // Subtracting from the maximum avoids an overflow that serial + step could have with a huge
    // step.
    if (step > kSgtinSerialMax - serial) {
        return Error{text::say("gs1.serial-runs-past",
                               {gs1Key(*epc)->second, epc->serial, std::to_string(step),
                                std::to_string(kSgtinSerialMax)})};
    }
    epc->serial = std::to_string(serial + step);
    // The result is used unchecked because the other fields come from a successful decode, which
    // keeps their full digits, and the new serial is within its limit.
    return epc96Hex(*encodeGs1(*epc));
}

std::optional<GtinSerial> gtinAndSerial(std::string_view epcHex) {
    const auto epc = gs1Reading(epcHex);
    if (!epc || epc->scheme != Gs1Scheme::Sgtin96)
        return std::nullopt;
    // gs1Key has a value for SGTIN-96, so the scheme check above is what permits the dereference.
    return GtinSerial{gs1Key(*epc)->second, epc->serial};
}

}  // namespace orvanta::link

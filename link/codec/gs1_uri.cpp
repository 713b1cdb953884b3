// EPC tag URIs, pure identity URIs and GS1 keys of the 96-bit GS1 EPCs.
#include "link/codec/gs1_uri.h"

#include "link/codec/gs1_digits.h"

namespace orvanta::link {
namespace {

// Converts between EPC fields and their written forms: tag URIs, pure identity URIs, GS1 keys and
// named values. Parsing a tag URI only splits it and checks its shape and filter; encodeGs1TagUri
// then hands the fields to encodeGs1, which judges digits and lengths. In the other direction
// gs1Reading decodes hexadecimal text, and the writers turn the resulting fields into text without
// checking them again. The scheme table supplies the names and says whether a serial belongs in
// the text.
constexpr std::string_view kTagPrefix = "urn:epc:tag:";
constexpr std::string_view kIdPrefix = "urn:epc:id:";

bool hasSerial(const Gs1SchemeInfo& info) {
    return info.serialBits > 0;
}

// Company prefix, reference and serial joined by dots.
std::string fieldsText(const Gs1SchemeInfo& info, const Gs1Epc& epc) {
    // The reference may be empty, and both dots stay: an SGLN-96 with a 12-digit prefix and
    // extension 5 reads "123456789012..5".
    std::string text = epc.companyPrefix + "." + epc.reference;
    if (hasSerial(info))
        text += "." + epc.serial;
    return text;
}

// Empty parts are kept, so there is always one part more than there are separators. The empty
// reference in "0.123456789012..5" depends on this to keep its place among four parts.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(separator, from);
        parts.emplace_back(text.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Changes ASCII letters only, independent of the locale.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // The prefix must be given in lower case. A text shorter than the prefix is compared as it is
    // and does not match.
    return lower(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::string gs1TagUri(const Gs1Epc& epc) {
    const Gs1SchemeInfo& info = gs1SchemeInfo(epc.scheme);
    std::string uri = std::string(kTagPrefix) + std::string(info.tagName) + ":";
    // The filter is written for partitioned schemes only; parseGs1TagUri expects one part fewer
    // for GID-96.
    if (epc.scheme != Gs1Scheme::Gid96)
        uri += std::to_string(epc.filter) + ".";
    return uri + fieldsText(info, epc);
}

std::string gs1PureUri(const Gs1Epc& epc) {
    const Gs1SchemeInfo& info = gs1SchemeInfo(epc.scheme);
    return std::string(kIdPrefix) + std::string(info.idName) + ":" + fieldsText(info, epc);
}

Result<Gs1Epc> parseGs1TagUri(std::string_view uri) {
    // Recognised separately so that the message can say what is absent. Accepting it would mean
    // inventing a filter.
    if (startsWith(uri, kIdPrefix)) {
        return Error{"\"" + std::string(uri) +
                     "\" is a pure identity URI, which has no filter: give the EPC tag URI "
                     "(urn:epc:tag:sgtin-96:FILTER.PREFIX.REFERENCE.SERIAL)"};
    }
    if (!startsWith(uri, kTagPrefix))
        return Error{"\"" + std::string(uri) + "\": an EPC tag URI starts with urn:epc:tag:"};
    const std::string_view rest = uri.substr(kTagPrefix.size());
    const auto colon = rest.find(':');
    const auto scheme = gs1SchemeByTagName(lower(rest.substr(0, colon)));
    // Without a colon the lookup above sees the whole rest, so "urn:epc:tag:sgtin-96" would find a
    // scheme; the colon is therefore tested too, which also keeps colon + 1 below meaningful.
    if (colon == std::string_view::npos || !scheme) {
        return Error{"\"" + std::string(uri) +
                     "\": scheme not one of sgtin-96, sscc-96, sgln-96, grai-96, giai-96, gid-96"};
    }
    const Gs1SchemeInfo& info = gs1SchemeInfo(*scheme);
    std::vector<std::string> parts = split(rest.substr(colon + 1), '.');
    const bool gid = *scheme == Gs1Scheme::Gid96;
    // One filter, two fields and one serial where they exist: 4 parts for SGTIN-96, 3 for SSCC-96
    // and GIAI-96, and 3 for GID-96, which has a serial but no filter.
    const std::size_t expected = (gid ? 0 : 1) + 2 + (hasSerial(info) ? 1 : 0);
    if (parts.size() != expected) {
        return Error{"\"" + std::string(uri) + "\": " + std::string(info.title) + " has " +
                     std::to_string(expected) + " dot-separated parts, not " +
                     std::to_string(parts.size())};
    }
    Gs1Epc epc;
    epc.scheme = *scheme;
    std::size_t at = 0;
    if (!gid) {
        const std::string& filter = parts[at++];
        // Exactly one digit is taken, so "07" is refused although its value is in range.
        if (!allDigits(filter) || filter.size() != 1 || filter[0] > '0' + kMaxFilter)
            return Error{std::string(info.title) + " filter \"" + filter + "\": 0 to 7"};
        epc.filter = filter[0] - '0';
    }
    // The count was checked above, so these two parts exist. Their text is copied unjudged, and a
    // returned Gs1Epc may still be refused by encodeGs1.
    epc.companyPrefix = parts[at++];
    epc.reference = parts[at++];
    if (at < parts.size())
        epc.serial = parts[at];
    return epc;
}

Result<std::string> encodeGs1TagUri(std::string_view uri) {
    auto epc = parseGs1TagUri(uri);
    if (!epc)
        return Error{epc.error()};
    auto bits = encodeGs1(*epc);
    if (!bits)
        return Error{bits.error()};
    return epc96Hex(*bits);
}

std::optional<std::pair<std::string, std::string>> gs1Key(const Gs1Epc& epc) {
    const std::string& cp = epc.companyPrefix;
    const std::string& ref = epc.reference;
    // The check digit covers exactly the digits passed in, so whatever must follow it is appended
    // afterwards.
    auto withCheck = [](std::string digits) { return digits + gs1CheckDigit(digits); };
    switch (epc.scheme) {
        case Gs1Scheme::Sgtin96:  // indicator digit, prefix, rest of the item reference
            // Undoes the cut made in sgtinOf: prefix "1234567" and reference "089012" give "0" +
            // "1234567" + "89012", then check digit 8. The reference must not be empty, as
            // substr(1) would throw; a decoded one has at least one digit.
            return std::pair{"gtin", withCheck(ref.substr(0, 1) + cp + ref.substr(1))};
        case Gs1Scheme::Sscc96:  // extension digit, prefix, rest of the serial reference
            return std::pair{"sscc", withCheck(ref.substr(0, 1) + cp + ref.substr(1))};
        case Gs1Scheme::Sgln96:
            return std::pair{"gln", withCheck(cp + ref)};
        case Gs1Scheme::Grai96:  // a leading zero, prefix, asset type, check digit, serial
            // Prefix and asset type together have 12 digits, so the check digit is the 14th
            // character and the serial follows it outside the sum.
            return std::pair{"grai", withCheck("0" + cp + ref) + epc.serial};
        case Gs1Scheme::Giai96:
            // This key has no check digit; the two fields are simply joined.
            return std::pair{"giai", cp + ref};
        case Gs1Scheme::Gid96:
            break;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> gs1Values(const Gs1Epc& epc) {
    const Gs1SchemeInfo& info = gs1SchemeInfo(epc.scheme);
    std::vector<std::pair<std::string, std::string>> values{{"uri", gs1TagUri(epc)},
                                                            {"pure_uri", gs1PureUri(epc)},
                                                            {"scheme", std::string(info.tagName)}};
    if (epc.scheme != Gs1Scheme::Gid96)
        values.emplace_back("filter", std::to_string(epc.filter));
    values.emplace_back(info.valueNames[0], epc.companyPrefix);
    values.emplace_back(info.valueNames[1], epc.reference);
    if (hasSerial(info))
        values.emplace_back(info.valueNames[2], epc.serial);
    // GID-96 has no GS1 key, so its list ends with the serial.
    if (auto key = gs1Key(epc))
        values.push_back(std::move(*key));
    return values;
}

// Both failures, malformed hexadecimal text and an EPC of another kind, become nullopt and the
// reason is lost; a caller that must report it uses epc96FromHex and decodeGs1 directly.
std::optional<Gs1Epc> gs1Reading(std::string_view epcHex) {
    auto bits = epc96FromHex(epcHex);
    if (!bits)
        return std::nullopt;
    auto epc = decodeGs1(*bits);
    if (!epc)
        return std::nullopt;
    return std::move(*epc);
}

}  // namespace orvanta::link

// The text forms of the 96-bit GS1 EPCs: the EPC tag URI, the pure identity URI, and the GS1 keys
// they carry (GTIN-14, SSCC, GLN, GRAI, GIAI) with their check digits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/codec/gs1_epc.h"
#include "link/codec/result.h"

namespace orvanta::link {

// "urn:epc:tag:sgtin-96:3.0614141.812345.6789"
std::string gs1TagUri(const Gs1Epc& epc);
// "urn:epc:id:sgtin:0614141.812345.6789"
std::string gs1PureUri(const Gs1Epc& epc);

// The fields of a tag URI, each checked for its digits; whether they fit the bits is for
// encodeGs1. A pure identity URI is refused: it has no filter.
Result<Gs1Epc> parseGs1TagUri(std::string_view uri);

// The 24 upper-case hexadecimal digits of a tag URI; the error names the part that does not fit.
Result<std::string> encodeGs1TagUri(std::string_view uri);

// The GS1 key with its check digit: ("gtin", 14 digits) for SGTIN, ("sscc", 18) for SSCC,
// ("gln", 13) for SGLN, ("grai", ...) for GRAI, ("giai", ...) for GIAI; none for GID.
std::optional<std::pair<std::string, std::string>> gs1Key(const Gs1Epc& epc);

// Everything a reading shows, as name/value pairs in order: uri, pure_uri, scheme, filter (not
// for GID), the scheme's fields (company_prefix, item_reference, serial, ...) and its key.
std::vector<std::pair<std::string, std::string>> gs1Values(const Gs1Epc& epc);

// The GS1 reading of an EPC shown as hexadecimal text, when it is a 96-bit GS1 EPC of these
// schemes; nothing for any other text.
std::optional<Gs1Epc> gs1Reading(std::string_view epcHex);

}  // namespace orvanta::link

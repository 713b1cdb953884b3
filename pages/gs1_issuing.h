// GS1 issuing: the tags of one GTIN get SGTIN-96 EPCs whose serials follow one another.
//
// The numbers come from a ledger range of the scheme sgtin-96, which adds the step to the serial
// (the EPC's last 38 bits) and ends at its largest value. Before every attempt the range's next
// EPC must still be an SGTIN-96 of the range's GTIN and filter with the serials the run needs
// left; otherwise the attempt is refused before anything is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/codec/gs1_epc.h"
#include "link/codec/gs1_gtin.h"
#include "link/codec/result.h"
#include "pages/uhf_epc.h"

namespace orvanta::pages {

// The range as typed: the GTIN (8, 12, 13 or 14 digits), the length of its company prefix, the
// filter, the first serial.
struct Gs1RangeText {
    std::string gtin;
    std::string prefixLength;
    std::string filter = "1";
    std::string firstSerial = "0";
};

struct Gs1Range {
    std::string gtin;  // GTIN-14
    int prefixLength = 0;
    int filter = 0;
    std::uint64_t firstSerial = 0;
    link::Gs1Epc first;    // the SGTIN-96 of the first serial
    std::string firstEpc;  // its 24 hexadecimal digits
};

// Converts the range; refusals name the part (GTIN and its check digit, prefix length, filter,
// serial).
link::Result<Gs1Range> checkGs1Range(const Gs1RangeText& text);

// The serial of `epcText` when it is an SGTIN-96 of the range's GTIN, filter and prefix length;
// otherwise a refusal: the serial run past its bits (`step` carried it into the item reference),
// or another EPC in the field.
link::Result<std::uint64_t> serialInRange(const Gs1Range& range, std::string_view epcText,
                                          std::string_view step = "1");

// The serial of the `count`th tag from `first` (the first being the 1st), `step` (hexadecimal, as
// the step field holds it) apart; refused when it runs past the serial's bits.
link::Result<std::uint64_t> lastSerial(std::uint64_t first, std::string_view step,
                                       std::uint64_t count);

// What a GS1 range's numbers must be: SGTIN-96 (the ledger's range steps the serial), and the
// next one an SGTIN-96 of the range's GTIN, filter and prefix length with `tags` serials, `step`
// apart, left from it.
RangeRule gs1Rule(const Gs1Range& range, const std::string& step, std::uint64_t tags);

// The write attempt of a GS1 range: the step forward and a serial step, else the refusal names
// why. With a ledger the numbers come from its range (an empty EPC continues it), checked by
// gs1Rule where the range stands; without one the EPC typed is checked. The attempt's values gain
// uri, gtin and serial of the EPC it wrote or tried.
link::Result<Job> prepareGs1Write(const WriteInputs& inputs, const Gs1Range& range,
                                  const std::string& address, IssuingSinks sinks = {},
                                  std::optional<LedgerChoice> ledger = std::nullopt,
                                  std::uint64_t tags = 1);

// The inputs of a command-line GS1 range: --gtin, --company-prefix-length, --filter, and
// --first-serial (empty: the range goes on from --epc, or where it stands).
Gs1RangeText gs1RangeText(const Inputs& in);

// Starts a GS1 range given on the command line once, before the first attempt: the GTIN, prefix
// length and filter checked, the EPC made the first serial's SGTIN-96 when --first-serial is
// given, and --first-serial emptied so the attempts after it continue the range. Inputs without
// --gtin come back as they are.
link::Result<Inputs> startGs1Range(Inputs in);

// write-epc and issue with --gtin: `write` holds the other inputs as converted; issue's --count
// (the tags the run still wants; the loop lowers it as tags are written) must fit the serials.
link::Result<Job> prepareGs1Command(const Inputs& in, WriteInputs write, const std::string& address,
                                    IssuingSinks sinks, LedgerChoice ledger);

// The rows a range issues carry the GTIN and serial of their EPC.
using link::gtinAndSerial;
using link::GtinSerial;

}  // namespace orvanta::pages

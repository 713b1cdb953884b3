// Stepping a range's numbers.
#include "ledger/range_step.h"

#include <algorithm>
#include <cctype>

#include "ledger/names.h"
#include "link/codec/epc_step.h"
#include "link/codec/gs1_gtin.h"
#include "texts/texts.h"

namespace orvanta::ledger {

link::Result<std::string> normalEpc(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return link::Error{"EPC \"" + text + "\": not hexadecimal"};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (digits.empty() || digits.size() % 2 != 0)
        return link::Error{"EPC \"" + text + "\": an even number of hexadecimal digits is needed"};
    return digits;
}

link::Result<std::string> stepAfter(const RangeSpec& range, const std::string& epc) {
    link::Result<std::string> next = link::Error{"unknown scheme " + range.scheme};
    if (range.scheme == kPlainScheme) {
        next = link::addstep(epc, range.step, range.reverse);
        // A plain range holds the numbers of its EPC's length: a carry out of the top byte (or
        // out of the first one, reversed) is its end, not a longer EPC.
        if (next && next->size() > epc.size()) {
            return link::Error{text::say(
                "ledger.range-end",
                {range.name, epc, std::to_string(epc.size() / 2), std::string(epc.size(), 'F')})};
        }
    } else if (range.scheme == kSgtinScheme) {
        auto step = link::sgtinSerialStep(range.step);
        next = step ? link::sgtinAfter(epc, *step) : link::Result<std::string>(step.error());
    }
    if (!next)
        return link::Error{"range " + range.name + ": " + next.error()};
    return *next;
}

link::Result<bool> checkRange(const RangeSpec& range) {
    if (auto ok = checkName(text::say("ledger.range-word"), range.name); !ok)
        return ok;
    auto epc = normalEpc(range.next);
    if (!epc)
        return link::Error{"range " + range.name + ": " + epc.error()};
    const std::string& s = range.step;
    if (s.empty() ||
        !std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) ||
        s.find_first_not_of('0') == std::string::npos)
        return link::Error{"range " + range.name + ": step \"" + s +
                           "\" must be a hexadecimal number other than 0"};
    RangeSpec r = range;
    r.next = *epc;
    if (r.scheme == kSgtinScheme) {
        // The last serial is a number of the range like any other: only its kind is checked.
        const std::string where = "range " + range.name + ": ";
        if (r.reverse)
            return link::Error{where + "an SGTIN-96 range adds its step to the serial, forward"};
        if (!link::gtinAndSerial(r.next))
            return link::Error{where + text::say("gs1.not-sgtin", {r.next})};
        if (auto step = link::sgtinSerialStep(s); !step)
            return link::Error{where + step.error()};
        return true;
    }
    // The step must add to the EPC; the last number of the range may be the next.
    if (auto next = link::addstep(r.next, s, r.reverse); !next)
        return link::Error{"range " + range.name + ": " + next.error()};
    return true;
}

}  // namespace orvanta::ledger

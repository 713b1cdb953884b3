// The readers listing: hidapi's devices, the serial ports, the virtual readers and orvanta-sim.
#include "cli/readers_verb.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "cli/json_output.h"
#include "sim/running_sims.h"

namespace orvanta::cli {

using link::ReaderListing;

namespace {

// The plain listing: one section per kind, each line led by what to give --reader or --serial.
std::vector<std::string> plainLines(const std::vector<ReaderListing>& list, int otherHid,
                                    const std::string& hidTrouble) {
    // The widest reader across all kinds sets one column, so the details line up between sections
    // too.
    std::size_t width = 0;
    for (const auto& r : list)
        width = std::max(width, r.reader.size());
    const auto line = [&](const ReaderListing& r) {
        std::ostringstream s;
        s << "  " << std::left << std::setw(static_cast<int>(width + 2)) << r.reader;
        std::string rest = r.ids;
        if (!r.product.empty())
            rest += (rest.empty() ? "" : "  ") + r.product;
        if (!r.access.empty())
            rest += (rest.empty() ? "" : "  ") + ("(" + r.access + ")");
        s << rest;
        std::string text = s.str();
        // A reader with no details would end in column padding. If the whole line is blank,
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the text becomes empty.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    struct Section {
        const char* kind;
        const char* title;
        const char* none;
    };
    // Sections print in this order, headings included even when empty; an empty none text adds no
    // line below. An entry whose kind has no row here is left out of the plain listing, though the
    // JSON array still carries it.
    const Section sections[] = {
        {"hid", "USB HID devices (--reader):", "  none"},
        {"serial", "Serial ports (--serial):", "  none"},
        {"virtual", "Virtual readers (--reader):", ""},
        {"orvanta-sim", "orvanta-sim running (--reader, --serial):", "  none"},
    };
    std::vector<std::string> lines;
    for (const Section& section : sections) {
        lines.push_back(section.title);
        std::size_t shown = 0;
        for (const auto& r : list) {
            if (r.kind == section.kind) {
                lines.push_back(line(r));
                ++shown;
            }
        }
        // HID trouble takes the place of "none", since an empty list then does not mean that no
        // device is there. The kind is a char pointer, so it is wrapped in a std::string to
        // compare text rather than addresses.
        if (section.kind == std::string("hid") && !hidTrouble.empty())
            lines.push_back("  " + hidTrouble);
        else if (shown == 0 && section.none[0] != 0)
            lines.push_back(section.none);
        if (section.kind == std::string("hid") && otherHid > 0)
            lines.push_back("  (" + std::to_string(otherHid) +
                            " other HID devices, such as keyboards and mice: readers --all lists "
                            "them)");
        lines.push_back("");
    }
    // Drops the blank separator after the last section.
    lines.pop_back();
    return lines;
}

// Writes every entry whatever its kind, with a comma before each but the first; an empty list
// gives "[]". No quotes are added around the values here, so jsonString has to supply them.
std::string listingJson(const std::vector<ReaderListing>& list) {
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& r = list[i];
        text += std::string(i ? "," : "") + "{\"kind\":" + jsonString(r.kind) +
                ",\"reader\":" + jsonString(r.reader) + ",\"path\":" + jsonString(r.path) +
                ",\"ids\":" + jsonString(r.ids) + ",\"product\":" + jsonString(r.product) +
                ",\"access\":" + jsonString(r.access) + "}";
    }
    return text + "]";
}

}  // namespace

int readersVerb(const std::vector<std::string>& args, bool json, std::ostream& out,
                std::ostream& err, std::shared_ptr<link::HidBackend> hid) {
    // Arguments are all checked before any device is listed, so a refused call touches no reader.
    // Repeating --all changes nothing.
    bool all = false;
    for (const std::string& a : args) {
        if (a != "--all") {
            link::Outcome refused = link::Outcome::badInput("readers: unknown input " + a +
                                                            " (orvanta-cli help readers)");
            if (json)
                writeJson(out, "readers", refused);
            else
                err << "orvanta-cli: " << refused.error << "\n";
            return link::exitStatus(refused.verdict);
        }
        all = true;
    }
    const link::ReaderListingResult listed = link::listReaders(hid, all, sim::runningSims());
    const std::vector<ReaderListing>& list = listed.readers;
    // Trouble with HID shows in the listing text and leaves the verdict at Success.
    link::Outcome outcome;
    outcome.verdict = link::Verdict::Success;
    outcome.log = plainLines(list, listed.otherHid, listed.hidTrouble);
    if (!json) {
        for (const auto& l : outcome.log)
            out << l << "\n";
        return 0;
    }
    // The standard object, with the listing added as "readers".
    std::ostringstream object;
    writeJson(object, "readers", outcome);
    std::string text = object.str();
    // The last brace closes the outer object, so the array goes in just before it and whatever
    // follows the brace stays in place. The leading comma relies on writeJson having written at
    // least one member.
    const auto close = text.rfind('}');
    text.insert(close, ",\"readers\":" + listingJson(list));
    out << text;
    return 0;
}

}  // namespace orvanta::cli

// The reader's own output in the active modes: which tags a scan reads and how a line looks.
#include "sim/active_output.h"

#include <cstdio>

#include "link/codec/gs1_uri.h"
#include "link/codec/hex_text.h"

namespace orvanta::sim {
namespace {

// The last `n` bytes of `id` as one number, most significant first (the whole id when shorter).
std::uint64_t tailValue(const link::Bytes& id, std::size_t n) {
    // Each byte shifts the earlier ones up by eight bits: the last 2 bytes of E2 00 12 34 give
    // 0x1234, or 4660. The result holds eight bytes; the callers here ask for at most seven.
    std::uint64_t v = 0;
    for (std::size_t i = id.size() > n ? id.size() - n : 0; i < id.size(); ++i)
        v = (v << 8) | id[i];
    return v;
}

// An id shorter than `n` comes back whole and is not padded, so the texts made from it can be
// shorter than usual.
link::Bytes tail(const link::Bytes& id, std::size_t n) {
    return link::Bytes(id.size() > n ? id.end() - static_cast<std::ptrdiff_t>(n) : id.begin(),
                       id.end());
}

link::Bytes reversed(link::Bytes bytes) {
    return link::Bytes(bytes.rbegin(), bytes.rend());
}

// Pads with zeros on the left and never cuts: 52 in 4 digits is "0052", while a larger number is
// printed in full. Callers that need a fixed width reduce the value first. The buffer has room for
// the 20 digits of the largest 64-bit value.
std::string decimal(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", digits, static_cast<unsigned long long>(value));
    return text;
}

std::uint64_t power10(int digits) {
    std::uint64_t p = 1;
    while (digits-- > 0)
        p *= 10;
    return p;
}

}  // namespace

std::string renderNumber(const link::Bytes& id, std::uint8_t code) {
    using link::bytesToHexText;
    switch (code) {
        case 0x00: {
            // Two groups of the last four bytes: each its first byte in 2 hexadecimal digits and
            // its second in 4 decimal digits.
            const link::Bytes t = tail(id, 4);
            std::string text;
            // The bytes 12 34 56 78 become "120052+560120", since 34 is 52 and 78 is 120 in
            // decimal. The condition needs a full pair, so the odd last byte of a three-byte id is
            // left out.
            for (std::size_t i = 0; i + 1 < t.size(); i += 2)
                text += (i ? "+" : "") + link::byteHex(t[i]) + decimal(t[i + 1], 4);
            return text;
        }
        case 0x01:
            return bytesToHexText(id);
        case 0x02:
            return bytesToHexText(reversed(id));
        case 0x03:
            return bytesToHexText(reversed(tail(id, 4)));
        case 0x04: {
            // The pure identity URI of a GS1 EPC; any other EPC as it is.
            const auto reading = link::gs1Reading(bytesToHexText(id));
            return reading ? link::gs1PureUri(*reading) : bytesToHexText(id);
        }
        case 0x05:
            // Five bytes reach at most 1099511627775, which just fits the 13 digits.
            return decimal(tailValue(id, 5), 13);
        case 0x06:
            return decimal(tailValue(id, 7), 18);
        case 0x07:
            return bytesToHexText(tail(id, 5));
        case 0x08:
            return decimal(tailValue(id, 2) % power10(5), 5);
        case 0x09:
            // Four bytes can need ten digits, so the remainder keeps the lower eight: 4294967295
            // is shown as 94967295.
            return decimal(tailValue(id, 4) % power10(8), 8);
        case 0x0A:
            // The byte order is turned before the number is formed: 00 00 00 01 reads as
            // 0x01000000 and gives "0016777216".
            return decimal(tailValue(reversed(tail(id, 4)), 4), 10);
        case 0x0B:
            return decimal(tailValue(id, 3), 8);
        case 0x0C:
            return bytesToHexText(tail(id, 4));
        case 0x0D:
            // The same eight digits as code 0B, brought to ten by two fixed zeros.
            return "00" + decimal(tailValue(id, 3), 8);
        case 0x0E:
            return decimal(tailValue(id, 7) % power10(8), 8);
        case 0x0F:
            return decimal(tailValue(id, 4), 10);
        case 0x10: {
            // Only printable ASCII is kept; other bytes are dropped without a substitute, so the
            // text can be shorter than the id or empty.
            std::string text;
            for (std::uint8_t b : id)
                if (b >= 0x20 && b < 0x7F)
                    text += static_cast<char>(b);
            return text;
        }
        default: {
            // 80 + n: the first n bytes in hexadecimal (above 10 and below 80: the whole id).
            const std::size_t n = code >= 0x80 ? code - 0x80u : id.size();
            // The smaller of the two lengths keeps the range inside the id: 84 gives four bytes,
            // 80 gives none, and a count beyond the id gives all of it.
            return bytesToHexText(link::Bytes(
                id.begin(), id.begin() + static_cast<std::ptrdiff_t>(std::min(n, id.size()))));
        }
    }
}

link::Bytes activeLine(const link::Bytes& id, int rssi, const ReaderSettings& s) {
    const OutputFormat& f = s.format;
    std::string number = renderNumber(id, f.code);
    // The comma splits the rendered text, not the id's bytes: 24 characters are divided 12 and 12,
    // 13 characters 6 and 7.
    if (f.comma)
        number.insert(number.size() / 2, ",");
    std::string text;
    if (f.semicolon)
        text += ';';
    text += number;
    if (f.rssi)
        text += " " + std::to_string(rssi);
    if (f.question)
        text += '?';
    link::Bytes line = s.prefix;
    line.insert(line.end(), text.begin(), text.end());
    line.insert(line.end(), s.suffix.begin(), s.suffix.end());
    // At most one line ending is added. The UHF terminator goes first, and the format's own
    // carriage return counts only when that is neither 01 nor 02, so the two cannot double the CR.
    if (s.uhf.terminator == 0x01)
        line.push_back(0x0D);
    else if (s.uhf.terminator == 0x02)
        line.insert(line.end(), {0x0D, 0x0A});
    else if (f.carriageReturn)
        line.push_back(0x0D);
    return line;
}

bool isActiveMode(ReadMode mode) {
    return mode != ReadMode::Passive;
}

// The setting counts in steps of 10 ms, so 5 means 50 ms. Zero is raised to 1, which keeps a
// caller's timer from running without a pause.
std::chrono::milliseconds scanInterval(const ReaderSettings& settings) {
    return std::chrono::milliseconds(10 * std::max<int>(1, settings.uhf.scanInterval));
}

std::vector<link::Bytes> ActiveScanner::scan(ReaderState& state) {
    // Counted before the mode is checked, so calls made in passive mode also age the entries of
    // the repeat filter.
    ++scans_;
    const ReaderSettings& s = state.settings;
    if (!isActiveMode(s.readMode))
        return {};
    UhfModule& module = state.module;
    std::vector<TagField::Reading> read;
    // The stream moves on before anything is read, so this scan sees the module as the stream has
    // left it.
    if (state.stream)
        state.stream->advance(module);
    // A tag field, when there is one, decides what is read; otherwise the module is asked
    // directly. In either case ActiveMulti can yield several tags, the other active modes one at
    // most.
    if (state.field) {
        if (s.readMode == ReadMode::ActiveMulti)
            read = state.field->sweep(module);
        else if (const auto one = state.field->round(module))
            read.push_back(*one);
    } else if (s.readMode == ReadMode::ActiveMulti) {
        for (TagId id : module.tagIds())
            read.push_back({id, module.tag(id)->rssi()});
    } else if (const auto id = module.inventoryTag()) {
        read.push_back({*id, module.tag(*id)->rssi()});
    }
    std::vector<link::Bytes> lines;
    for (const auto& r : read) {
        const Gen2Tag& tag = *module.tag(r.id);
        // The filter is keyed by EPC even in the modes that output something else, so tags with
        // the same EPC share one entry.
        auto [it, first] = lastOutput_.try_emplace(tag.epc(), scans_);
        // With a filter of 3, a tag output in scan 10 is held back in scans 11 to 13 and output
        // again in scan 14. Being held back does not renew its entry, so a tag that stays in view
        // is repeated at intervals. Zero turns the filter off.
        if (!first && s.uhf.repeatFilter != 0 && scans_ - it->second <= s.uhf.repeatFilter)
            continue;
        it->second = scans_;
        // The EPC is the default. ActiveTid replaces it with the TID bank; StorageSector empties
        // it before readWords() fills it, with the bank number masked to 0-3.
        link::Bytes id = tag.epc();
        if (s.readMode == ReadMode::ActiveTid)
            id = tag.bank(Bank::Tid);
        else if (s.readMode == ReadMode::StorageSector &&
                 (id.clear(), !tag.readWords(static_cast<Bank>(s.sector.bank & 0x03),
                                             s.sector.start, s.sector.length, id)))
            continue;  // the sector lies beyond the bank: nothing to output
        lines.push_back(activeLine(id, r.rssi, s));
    }
    return lines;
}

}  // namespace orvanta::sim

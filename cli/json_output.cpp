// JSON objects of the command-line tool.
#include "cli/json_output.h"

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace orvanta::cli {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8Length(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < s.size() && (byte(i) & 0xC0) == 0x80;
    };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;  // overlong, or a surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;  // overlong, or beyond U+10FFFF
        return 4;
    }
    return 0;
}

void writePairs(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
    out << '[';
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        out << (i ? "," : "") << "{\"name\":" << jsonString(pairs[i].first)
            << ",\"value\":" << jsonString(pairs[i].second) << '}';
    }
    out << ']';
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const std::size_t length = utf8Length(text.substr(i));
        if (length == 0) {
            json += kReplacement;
            ++i;
            continue;
        }
        if (length > 1) {
            json.append(text.substr(i, length));
        } else if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            json += escaped;
        } else {
            json += c;
        }
        i += length;
    }
    return json + '"';
}

std::string_view verdictName(link::Verdict verdict) {
    switch (verdict) {
        case link::Verdict::Success:
            return "success";
        case link::Verdict::Failure:
            return "failure";
        case link::Verdict::BadInput:
            return "bad-input";
        case link::Verdict::NoAnswer:
            return "no-answer";
    }
    return "failure";
}

void writeJson(std::ostream& out, std::string_view verb, const link::Outcome& outcome) {
    out << "{\"verb\":" << jsonString(verb) << ",\"verdict\":\"" << verdictName(outcome.verdict)
        << "\",\"exit\":" << link::exitStatus(outcome.verdict) << ",\"log\":[";
    bool first = true;
    for (const auto& entry : outcome.log) {
        for (const auto& line : link::logLines(entry)) {
            out << (first ? "" : ",") << jsonString(line);
            first = false;
        }
    }
    out << "],\"fields\":";
    writePairs(out, outcome.fields);
    out << ",\"values\":";
    writePairs(out, outcome.values);
    out << ",\"error\":" << jsonString(outcome.error) << "}\n";
}

}  // namespace orvanta::cli

// CSV fields and rows: quoting where needed and neutralising text that a spreadsheet would
// evaluate.
#include "link/codec/csv_text.h"

namespace orvanta::link {
namespace {

// Turns fields into CSV rows. csvRow sends each field through csvField, which settles the
// apostrophe first and the quoting second, so the apostrophe ends up inside the quotes.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-12", "+3.50", "7": a sign, digits, at most one point with digits on both sides.
bool plainNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t intStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == intStart)
        return false;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fracStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == fracStart)
            return false;
    }
    // The whole text must be used up: "-1+2" stops at the second sign, so it is no number and gets
    // the apostrophe.
    return i == text.size();
}

bool evaluatedBySpreadsheet(std::string_view text) {
    if (text.empty())
        return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            // Only a signed number can escape here; a leading '=', '@', tab or carriage return
            // already fails plainNumber.
            return !plainNumber(text);
        default:
            return false;
    }
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string value;
    value.reserve(text.size() + 1);
    if (evaluatedBySpreadsheet(text))
        value.push_back('\'');
    value.append(text);
    // The search runs over the text with its apostrophe. For example, =A1,B1 becomes '=A1,B1 and
    // then, because of the comma, "'=A1,B1".
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted;
    quoted.reserve(value.size() + 4);
    quoted.push_back('"');
    for (char c : value) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row.push_back(',');
        row += csvField(fields[i]);
    }
    // Added even when there are no fields, so an empty list gives a bare line end.
    row += "\r\n";
    return row;
}

}  // namespace orvanta::link

// CSV text for exports: RFC 4180 fields and rows, with text that a spreadsheet would run kept as
// text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvanta::link {

// One field. Text that starts with '=', '+', '-', '@', a tab or a carriage return gets a leading
// apostrophe so that a spreadsheet shows it as text instead of evaluating it; a plain decimal
// number
// ("-42", "+3.5") is left as it is, since it cannot be a formula. The field is then quoted, inner
// quotes doubled, when it holds a comma, a quote, a carriage return or a line feed; otherwise it is
// written bare.
std::string csvField(std::string_view text);

// The fields joined by commas and ended by CR LF.
std::string csvRow(const std::vector<std::string>& fields);

}  // namespace orvanta::link

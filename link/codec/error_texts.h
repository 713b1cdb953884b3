// The reader's failure codes and the fixed texts of the command exchange, as data.
#pragma once

#include <string>
#include <string_view>

namespace orvanta::link {

inline constexpr std::string_view kCrLf = "\r\n";

// The fixed lines of the exchange, in the process's language: no answer
// ("通讯错误，没有接收到数据..   "), a damaged answer ("数据丢包，流水校验出错   "), a frame that
// did not go out
// ("无有效数据，请检查设备是否联接....").
std::string noAnswerText();
std::string damagedText();
std::string writeFailedText();

// `falsereason`: the message for a failure code (two characters, compared exactly); unknown codes
// and empty text give an empty message.
std::string falsereason(std::string_view code);

// The ISO 14443 B data exchange's own status table; each text ends with CR LF; unknown codes give
// an empty text.
std::string exchangeStatusText(std::string_view code);

}  // namespace orvanta::link

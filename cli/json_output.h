// Machine-readable output of orvanta-cli: one JSON object per command, on one line.
//
//   {"verb":"version","verdict":"success","exit":0,
//    "log":["读取版本号成功   01:02:03 PM","版本号为：V2.7",""],
//    "fields":[],"values":[{"name":"version","value":"V2.7"}],"error":""}
//
// "log" holds the lines the plain output prints; "fields" what the command changed, by stable
// names (next_epc, last_written, ...: stableFieldName), "values" what a read decoded, both as
// name/value pairs in order (a name may repeat, one per tag read); "error" the refusal or the
// reason nothing was reached.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "link/codec/outcome.h"

namespace orvanta::cli {

// `text` as a quoted JSON string. Control characters are escaped; bytes that are not UTF-8 become
// U+FFFD, so what a damaged answer puts in a log line never makes the object unreadable.
// (For the writers of other objects: build them with nlohmann-json instead where you can.)
std::string jsonString(std::string_view text);

// The name scripts read for a control a command changes: "next_epc" for the issuing position
// Edit54, "last_written" for epcbuf, ...; a control without one keeps its name.
std::string_view stableFieldName(std::string_view control);

// "success", "failure", "bad-input", "no-answer".
std::string_view verdictName(link::Verdict verdict);

// Writes the object for `outcome` of `verb`, followed by a line feed.
void writeJson(std::ostream& out, std::string_view verb, const link::Outcome& outcome);

}  // namespace orvanta::cli

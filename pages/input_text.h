// Conversions of typed inputs and their refusals: switches, numbers, hexadecimal value fields.
//
// A field that carries a value takes what was typed or nothing: characters other than hexadecimal
// digits, blanks and the byte separators "-" and ":", an empty text where bytes must go, a wrong
// byte count or a value outside what the page offers are refused, naming the field and quoting the
// text. (The terminal's send box alone keeps the hex-text rule of dropping every other character.)
//
// A refusal names its field by `fieldName`, which holds both the input's name and its caption;
// `shownRefusal` turns that into what the user sees: the caption in the window, the option on the
// command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// The field `input` (its option name; several separated by blanks when a refusal concerns them
// together) with the `caption` the window shows beside it.
std::string fieldName(std::string_view input, std::string_view caption);

// A text that reads differently in the window and on the command line (where to open a port).
std::string audienceText(std::string_view window, std::string_view commandLine);

enum class Audience { Window, CommandLine };

// The window's caption `caption` (Chinese, as the commands name their fields) in the window's
// language; on the command line, an option ("--new-access-env") as shown.
using CaptionInLanguage = std::function<std::string(std::string_view caption)>;

// `message` with every field name as `audience` sees it: the caption ("发送信息") or the options
// ("--data"). The window passes `caption` to show its captions in its own language; the command
// line to add to an option what it named (the variable a secret came from).
std::string shownRefusal(std::string_view message, Audience audience,
                         const CaptionInLanguage& caption = nullptr);

// "1", "on", "true", "yes" are on; "0", "off", "false", "no" and empty text are off.
link::Result<bool> flagInput(const Inputs& inputs, const std::string& name);

// A decimal field (leading blanks, a sign, "$" or "0x" for hexadecimal, as the toolkit reads it)
// whose value must lie in `low`..`high`.
link::Result<long long> decimalIn(const std::string& text, const std::string& field, long long low,
                                  long long high);
// A period in milliseconds: a whole number from 0 up.
link::Result<long long> periodInput(const std::string& text, const std::string& field);
link::Result<std::uint8_t> decimalByte(const std::string& text, const std::string& field,
                                       int low = 0, int high = 255);

// A hexadecimal number of one byte (blanks around it allowed) in `low`..`high`.
link::Result<std::uint8_t> hexByte(const std::string& text, const std::string& field, int low = 0,
                                   int high = 255);

// A field of hexadecimal digit pairs placed in a payload: its digits, case kept. Refused: other
// characters than digits and blanks, an empty text, an odd digit count (the lone digit would shift
// every byte after it), and with `bytes` > 0 another number of bytes (a key of 5 bytes would take
// the first data byte as its sixth).
link::Result<std::string> hexField(const std::string& text, const std::string& field,
                                   std::size_t bytes = 0);

// A field holding a secret (an access password, a card key): `bytes` bytes as hexadecimal digit
// pairs, blanks, "-" and ":" between them. A refusal says what is wrong (nothing typed, the
// position and kind of the first character that is no digit, the digit count) and never repeats
// what was typed: a mistyped password is still most of one.
link::Result<std::string> secretHexField(const std::string& text, const std::string& field,
                                         std::size_t bytes);

// The refusal of a secret at its `position`-th character (from 1), `character` (one whole UTF-8
// character): `why` says what is wrong with it; the character itself is named only by its kind.
link::Error secretCharacterRefusal(const std::string& field, std::size_t position,
                                   std::string_view character, std::string_view why);

// The bytes of the UTF-8 character at byte `at` of `text`: its first and the continuation bytes
// after it.
std::size_t characterBytes(std::string_view text, std::size_t at);

// The first line break or other control character of `text`: its position (from 1, counted in
// characters) and the character; nothing when there is none.
std::optional<std::pair<std::size_t, std::string>> firstControl(std::string_view text);

// A field of hexadecimal digit pairs with the number of bytes its place in the payload holds.
struct HexInput {
    const char* name;  // input name
    const char* control;
    const char* fallback;
    std::size_t bytes;  // 0: any number of whole bytes
    const char* label;  // names the field in refusals
    const char* help;
    bool secret = false;  // refused as secretHexField refuses: the text never repeated
};

// The digits of `inputs`' fields in order, each checked by hexField (odd digit counts and wrong
// byte counts refused, naming the field).
link::Result<std::string> hexInputs(const std::vector<HexInput>& fields, const Inputs& inputs);

// The catalogue inputs of `fields`.
std::vector<Input> catalogueInputs(const std::vector<HexInput>& fields);

// A hexadecimal number written as digits only (the step of tag issuing, where a blank would count
// in the length): the text itself, not empty.
link::Result<std::string> hexNumber(const std::string& text, const std::string& field);

// Like hexField, where an empty field adds no byte (the prefix and suffix edits): "" for empty
// text. The digit count is not checked: the row's edits are joined before their pairs are read.
link::Result<std::string> optionalHexDigits(const std::string& text, const std::string& field);

// The reader address as the selector offers it: two hexadecimal digits, 00 to 20.
link::Result<std::string> addressInput(const std::string& text);

// The refusal of a value the page does not take, quoting what was typed: `why` says what is wrong.
link::Error refusal(const std::string& field, const std::string& typed, std::string_view why);

}  // namespace orvanta::pages

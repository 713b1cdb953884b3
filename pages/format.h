// Output format of card numbers, and the reader's mode and maintenance commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::pages {

// One format of the group " 输出格式设置 ": its radio button, code and caption.
struct FormatChoice {
    const char* radio;
    const char* code;     // two hexadecimal digits; "" for the custom length (RadioButton35)
    const char* caption;  // the caption's id in the text catalogue
};
const std::vector<FormatChoice>& formatChoices();
// The caption of `choice` in the process's language.
std::string formatCaption(const FormatChoice& choice);
inline constexpr const char* kCustomFormatRadio = "RadioButton35";
inline constexpr const char* kDefaultFormatRadio = "RadioButton16";

struct FormatInputs {
    std::string format = kDefaultFormatRadio;  // a radio button's name, a code, or "custom"
    std::string length = "10";                 // `Edit64`, decimal byte count of the custom format
    bool semicolon = false;                    // `CheckBox16`
    bool question = false;                     // `CheckBox17`
    bool comma = false;                        // `CheckBox18`
    bool carriageReturn = true;                // `CheckBox15`
    bool largeBuzzer = true;                   // `RadioButton18`
    bool rssi = false;                         // `CheckBox21`
};

// The format code the inputs select; the custom length must be 0 to 127 ("00" means the whole
// card number, code 01).
link::Result<std::string> formatCode(const FormatInputs& inputs);

// `Button24Click`: 82, code, ';', '?', ',', CR, buzzer, 01, RSSI.
link::Result<Job> prepareSetFormat(const FormatInputs& inputs, const std::string& address);
link::Outcome setOutputFormat(Context& ctx, const FormatInputs& inputs);
// `Button25Click`: 83, the stored format described line by line.
link::Result<Job> prepareReadFormat(const std::string& address);
link::Outcome readOutputFormat(Context& ctx);
// `Button64Click`: the sound toggle; `caption` is the button's caption before the click.
link::Outcome toggleSound(Context& ctx, const std::string& caption);

// The read-back lines after "读取输出格式成功   " + time, from a `recvdata` text.
link::Log describeFormat(const std::string& recvdata);
// The same as values, named after the inputs of set-format: "format" (the code), "format-text",
// "semicolon", "question", "comma", "cr", "buzzer", "rssi" (1/0), "custom-byte".
std::vector<std::pair<std::string, std::string>> formatValues(const std::string& recvdata);

// What set-format takes to set the format code `code` (two hexadecimal digits) again: the radio
// button, and for the custom lengths (80 + n) the length n in `Edit64`'s decimal. Nothing for a
// code that no choice sets.
struct FormatSelection {
    std::string radio;
    std::string length;  // empty unless custom
};
std::optional<FormatSelection> formatSelection(const std::string& code);

void addFormatCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages

// Conversions of typed inputs, and the texts of their refusals.
#include "pages/input_text.h"

#include <limits>

#include "link/codec/hex_text.h"
#include "link/codec/int_text.h"
#include "texts/texts.h"

namespace orvanta::pages {
namespace {

// A field name inside a message: kMark, the input names, kCaption, the caption, kMark. These
// control characters are not typed into fields; they are taken out of quoted text.
constexpr char kMark = '\x1F';
// Divides the command line's part from the window's part in both kinds of marked text, so
// shownRefusal can cut them in the same way.
constexpr char kCaption = '\x1E';
// The same for a text that differs by audience: kChoice, the command line's, kCaption, the
// window's, kMark.
constexpr char kChoice = '\x1D';

// The refusal texts; each follows the field name and the quoted text.
std::string notHexText(const std::string& bad) {
    return text::say("input.not-hex", {bad});
}

// The first number is what the text holds, the second what the field needs, both in bytes and not
// digits.
std::string byteCountText(std::size_t held, std::size_t bytes) {
    return text::say("input.byte-count", {std::to_string(held), std::to_string(bytes)});
}

std::string rangeText(const std::string& low, const std::string& high) {
    return text::say("input.range", {low, high});
}

// Blanks, line breaks, and the separators people write between bytes ("00-84", "E0:04").
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-' || c == ':';
}

// Compares plain ASCII ranges, so the result does not depend on the locale, and bytes of a UTF-8
// character are simply not digits.
bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The first character that is neither a digit nor a separator, whole (all bytes of a UTF-8
// character); empty when there is none.
std::string firstForeign(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHex(text[i]) || isSeparator(text[i]))
            continue;
        // Taking the whole character keeps the message readable: for "1é" it returns both bytes of
        // the é, not half of it.
        return std::string(text.substr(i, characterBytes(text, i)));
    }
    return {};
}

// The digits of `text` when it holds digits and separators only and is not empty.
link::Result<std::string> strictDigits(const std::string& text, const std::string& field) {
    // Foreign characters are refused before hexDigits runs, so a typing error is reported and not
    // passed over.
    if (const std::string bad = firstForeign(text); !bad.empty())
        return refusal(field, text, notHexText(bad));
    std::string digits = link::hexDigits(text);
    // Reached by an empty text and by one of separators alone, such as "--". Callers can rely on
    // at least one digit.
    if (digits.empty())
        return link::Error{field + text::say("input.empty")};
    return digits;
}

// What kind of character `c` is, as a secret's refusal names it instead of showing it.
std::string characterKind(std::string_view c) {
    // The text must not be empty, since its first byte is read. The cast matters where char is
    // signed: without it a byte of 0x80 or more would be negative and miss the test below.
    const auto lead = static_cast<unsigned char>(c.front());
    if (lead >= 0x80)
        return text::say("secret.kind.non-ascii");
    // Tested before the control characters, because line feed and carriage return are also below
    // 0x20.
    if (lead == '\n' || lead == '\r')
        return text::say("secret.kind.line-break");
    if (lead < 0x20 || lead == 0x7F)
        return text::say("secret.kind.control");
    if ((lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z'))
        return text::say("secret.kind.letter");
    return text::say("secret.kind.symbol");
}

// Takes the marks out of typed text. One left in would be read by shownRefusal as the start of a
// field name, and the message would be cut in the wrong place.
std::string quoted(const std::string& typed) {
    std::string text;
    for (char c : typed) {
        if (c != kMark && c != kCaption && c != kChoice)
            text.push_back(c);
    }
    return text;
}

// Input names as options: "byte1 byte2" -> "--byte1, --byte2", each as `shown` shows it.
std::string options(std::string_view inputs, const CaptionInLanguage& shown) {
    std::string out;
    std::size_t from = 0;
    // The comparison includes the end so that the last name is handled. "byte1 byte2" has 11
    // characters: from is 0, then 6, then 12, which ends the loop. An empty list still gives one
    // bare "--".
    while (from <= inputs.size()) {
        std::size_t blank = inputs.find(' ', from);
        if (blank == std::string_view::npos)
            blank = inputs.size();
        const std::string option = "--" + std::string(inputs.substr(from, blank - from));
        out.append(from == 0 ? "" : ", ");
        // The callback may be unset; the option is then shown as it is.
        out.append(shown ? shown(option) : option);
        from = blank + 1;
    }
    return out;
}

}  // namespace

std::size_t characterBytes(std::string_view text, std::size_t at) {
    // Starts past the first byte, so the result is at least 1 and loops that advance by it always
    // move on.
    std::size_t end = at + 1;
    // In UTF-8 the bytes after the first have the form 10xxxxxx, which the mask 0xC0 picks out.
    // For C3 A9 (é) the result is 2.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

std::string fieldName(std::string_view input, std::string_view caption) {
    // The name stays in this marked form inside an error until shownRefusal resolves it, so one
    // message serves both audiences: ("page", "扇区") becomes --page on the command line and 扇区 in
    // the window.
    return std::string(1, kMark) + std::string(input) + kCaption + std::string(caption) + kMark;
}

// The window's text is the first argument but is stored second, to match the layout of fieldName.
std::string audienceText(std::string_view window, std::string_view commandLine) {
    return std::string(1, kChoice) + std::string(commandLine) + kCaption + std::string(window) +
           kMark;
}

std::string shownRefusal(std::string_view message, Audience audience,
                         const CaptionInLanguage& caption) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        // The view is given its length of 2 and searches for either opening mark. If none is
        // found, the two searches below start at npos and also find nothing.
        const std::size_t open = message.find_first_of(std::string_view("\x1F\x1D", 2), at);
        const std::size_t sep = message.find(kCaption, open);
        const std::size_t close = message.find(kMark, sep);
        // A missing separator needs no test of its own, because the search for the closing mark
        // then fails too. The rest of the message is copied unchanged, including an opening mark
        // that has no end.
        if (open == std::string_view::npos || close == std::string_view::npos) {
            out.append(message.substr(at));
            return out;
        }
        out.append(message.substr(at, open - at));
        const std::string_view forCommandLine = message.substr(open + 1, sep - open - 1);
        // The window gets the caption, translated if a callback is given. The command line gets a
        // choice text as it stands, and field names as options.
        if (audience == Audience::Window) {
            const std::string_view shown = message.substr(sep + 1, close - sep - 1);
            out.append(caption != nullptr ? caption(shown) : std::string(shown));
        } else if (message[open] == kChoice)
            out.append(forCommandLine);
        else
            out.append(options(forCommandLine, caption));
        // Moves past the closing mark. Since kMark also opens a field name, starting on it would
        // take the end of one name for the start of the next.
        at = close + 1;
    }
}

link::Error refusal(const std::string& field, const std::string& typed, std::string_view why) {
    // Only the typed text is stripped of marks. The field keeps its own, which shownRefusal needs
    // later.
    return link::Error{text::say("input.refusal", {field, quoted(typed), why})};
}

// Gives the position and the kind of the character, not the character itself, so that nothing
// typed into a secret field appears in a message.
link::Error secretCharacterRefusal(const std::string& field, std::size_t position,
                                   std::string_view character, std::string_view why) {
    return link::Error{field + text::say("secret.character", {std::to_string(position),
                                                              characterKind(character), why})};
}

std::optional<std::pair<std::size_t, std::string>> firstControl(std::string_view text) {
    std::size_t position = 1;
    // The position counts characters from 1 while i counts bytes: in "é" followed by a tab, the
    // tab is at byte 2 but is reported as position 2 because it is the second character.
    for (std::size_t i = 0; i < text.size(); ++position) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Covers the ASCII controls and DEL. These are single bytes, so one byte is the whole
        // character.
        if (c < 0x20 || c == 0x7F)
            return std::pair{position, std::string(1, text[i])};
        i += characterBytes(text, i);
    }
    return std::nullopt;
}

link::Result<std::string> secretHexField(const std::string& text, const std::string& field,
                                         std::size_t bytes) {
    std::string digits;
    std::size_t position = 1;
    // Walks the text itself rather than calling strictDigits, whose refusal would quote what was
    // typed. The position counts characters, including blanks and separators.
    for (std::size_t i = 0; i < text.size(); ++position) {
        const char c = text[i];
        const std::size_t length = characterBytes(text, i);
        // Blanks and byte separators, as elsewhere; a tab or line break is no part of a password.
        if (isHex(c))
            digits.push_back(c);
        else if (c != ' ' && c != '-' && c != ':')
            return secretCharacterRefusal(field, position, std::string_view(text).substr(i, length),
                                          text::say("secret.not-hex"));
        i += length;
    }
    if (digits.empty())
        return link::Error{field + text::say("input.empty")};
    // The count must match exactly, which also catches an odd number: for 8 bytes, 15 digits are
    // refused with the counts 15 and 16. Unlike in hexField, a byte count of 0 does not mean any
    // length.
    if (digits.size() != 2 * bytes) {
        return link::Error{field + text::say("secret.digit-count", {std::to_string(digits.size()),
                                                                    std::to_string(2 * bytes)})};
    }
    return digits;
}

link::Result<bool> flagInput(const Inputs& inputs, const std::string& name) {
    const std::string text = inputText(inputs, name);
    for (const char* on : {"1", "on", "true", "yes"}) {
        if (text == on)
            return true;
    }
    // An empty text counts as off. The words must match exactly, so "True" is refused and not
    // taken for either state.
    for (const char* off : {"0", "off", "false", "no", ""}) {
        if (text == off)
            return false;
    }
    // The input has no caption here, so its name stands in for one in the window as well.
    return refusal(fieldName(name, name), text, text::say("input.not-flag"));
}

link::Result<long long> decimalIn(const std::string& text, const std::string& field, long long low,
                                  long long high) {
    auto value = link::toolkitInt(text);
    if (!value)
        return refusal(field, text, text::say("input.not-integer"));
    // Both limits are allowed values. A text that is no number and a number out of range get
    // different reasons.
    if (*value < low || *value > high)
        return refusal(field, text, rangeText(std::to_string(low), std::to_string(high)));
    return *value;
}

link::Result<long long> periodInput(const std::string& text, const std::string& field) {
    // The limits are those of a 32-bit integer, negative numbers included, so that -5 passes here
    // and gets its own message below. 3000000000 is refused here with the range.
    auto ms = decimalIn(text, field, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
    if (ms && *ms < 0)
        return refusal(field, text, text::say("input.negative-period"));
    return ms;
}

// The limits must lie within 0 to 255, because the result is cast to one byte without a further
// test.
link::Result<std::uint8_t> decimalByte(const std::string& text, const std::string& field, int low,
                                       int high) {
    auto value = decimalIn(text, field, low, high);
    if (!value)
        return link::Error{value.error()};
    return static_cast<std::uint8_t>(*value);
}

link::Result<std::uint8_t> hexByte(const std::string& text, const std::string& field, int low,
                                   int high) {
    auto digits = strictDigits(text, field);
    if (!digits)
        return link::Error{digits.error()};
    // Blanks around the number are fine; digits split by a blank or separator are two numbers.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // strictDigits has already proved there is a digit, so both searches find a position and the
    // cut below is valid.
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    const std::string number = text.substr(first, last - first + 1);
    // " 12 " passes once its outer blanks are gone, but "1 2" is refused and the message quotes
    // the blank between the digits.
    if (const std::size_t split = number.find_first_not_of("0123456789abcdefABCDEF");
        split != std::string::npos)
        return refusal(field, text, notHexText(number.substr(split, 1)));
    const std::size_t significant = number.find_first_not_of('0');
    // Leading zeros do not count towards the length: "0008" is read as "8", and "000" as "0".
    const std::string value = significant == std::string::npos ? "0" : number.substr(significant);
    // More than two significant digits cannot fit a byte, so 256 stands for all of them and fails
    // the range test below. This also keeps stoll from meeting a number too long for it, which
    // would throw.
    const long long byte = value.size() > 2 ? 256 : std::stoll(value, nullptr, 16);
    if (byte < low || byte > high)
        return refusal(field, text,
                       rangeText(link::byteHex(static_cast<std::uint8_t>(low)),
                                 link::byteHex(static_cast<std::uint8_t>(high))));
    return static_cast<std::uint8_t>(byte);
}

link::Result<std::string> hexField(const std::string& text, const std::string& field,
                                   std::size_t bytes) {
    auto digits = strictDigits(text, field);
    if (!digits)
        return digits;
    // Tested before the byte count, because halving would hide the lone digit: "112" would count
    // as one byte.
    if (digits->size() % 2 != 0)
        return refusal(field, text, text::say("input.odd"));
    const std::size_t held = digits->size() / 2;
    // A count of 0 switches this test off, and whole bytes of any number pass.
    if (bytes > 0 && held != bytes)
        return refusal(field, text, byteCountText(held, bytes));
    return digits;
}

link::Result<std::string> hexNumber(const std::string& text, const std::string& field) {
    if (text.empty())
        return link::Error{field + text::say("input.empty")};
    // Separators are refused here, unlike in hexField, since the text is one number and is
    // returned exactly as typed. An odd digit count is allowed.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i]))
            return refusal(field, text, notHexText(std::string(1, text[i])));
        // The character at i is known to be foreign, so firstForeign returns it at once, with all
        // its bytes.
        if (!isHex(text[i]))
            return refusal(field, text, notHexText(firstForeign(text.substr(i))));
    }
    return text;
}

link::Result<std::string> optionalHexDigits(const std::string& text, const std::string& field) {
    // An empty text or one of separators alone is accepted and gives no digits, and an odd count
    // is not refused. Callers that need whole bytes must use hexField.
    if (const std::string bad = firstForeign(text); !bad.empty())
        return refusal(field, text, notHexText(bad));
    return link::hexDigits(text);
}

link::Result<std::string> addressInput(const std::string& text) {
    const std::string field = fieldName("address", "当前机器ID号");
    // The length is tested first, so both characters exist when they are read. A single digit such
    // as "5" is refused here and must be typed "05".
    if (text.size() != 2 || !isHex(text[0]) || !isHex(text[1]))
        return refusal(field, text, text::say("refuse.address-digits"));
    // The limits are hexadecimal: "20" is the highest address, 32 in decimal, and "21" is refused.
    // The byte serves this test alone; the typed text is returned, so "1f" keeps its small letter.
    auto value = hexByte(text, field, 0x00, 0x20);
    if (!value)
        return link::Error{value.error()};
    return text;
}

link::Result<std::string> hexInputs(const std::vector<HexInput>& fields, const Inputs& inputs) {
    std::string digits;
    for (const HexInput& f : fields) {
        const std::string text = inputText(inputs, f.name);
        const std::string name = fieldName(f.name, f.label);
        // A secret field must go through secretHexField, because the refusals of hexField quote
        // the typed text.
        auto field = f.secret ? secretHexField(text, name, f.bytes) : hexField(text, name, f.bytes);
        if (!field)
            return link::Error{field.error()};
        // The digits are joined in list order without separators, so the list's order is the byte
        // order. One refused field ends the work and nothing is returned in part.
        digits += *field;
    }
    return digits;
}

// Works from the same kind of list as hexInputs. Using one list for both keeps the declared input
// names equal to the names looked up when the digits are read.
std::vector<Input> catalogueInputs(const std::vector<HexInput>& fields) {
    std::vector<Input> inputs;
    for (const HexInput& f : fields)
        inputs.push_back({f.name, f.fallback, f.help, f.control});
    return inputs;
}

}  // namespace orvanta::pages

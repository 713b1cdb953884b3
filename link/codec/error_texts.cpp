// The failure-code tables of the reader and the exchange's fixed lines, read from the catalogue.
#include "link/codec/error_texts.h"

#include "texts/texts.h"

namespace orvanta::link {
namespace {

// The text of `prefix` + `code` in the catalogue; codes it does not hold give an empty text.
std::string lookup(std::string_view prefix, std::string_view code) {
    if (code.size() != 2)
        return {};
    const std::string id = std::string(prefix) + std::string(code);
    return std::string(text::textIn(text::language(), id));
}

}  // namespace

std::string noAnswerText() {
    return text::say("link.no-answer");
}

std::string damagedText() {
    return text::say("link.damaged");
}

std::string writeFailedText() {
    return text::say("link.write-failed");
}

std::string falsereason(std::string_view code) {
    return lookup("falsereason.", code);
}

std::string exchangeStatusText(std::string_view code) {
    return lookup("typeb-status.", code);
}

}  // namespace orvanta::link

// Checking the names of ranges and stations.
#include "ledger/names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "texts/texts.h"

namespace orvanta::ledger {
namespace {

bool printable(UChar32 c) {
    if (!u_isprint(c))
        return false;
    switch (u_charType(c)) {
        case U_FORMAT_CHAR:  // invisible, and able to reorder what is shown around them
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
            return false;
        default:
            return true;
    }
}

}  // namespace

link::Result<bool> checkName(const std::string& what, const std::string& name) {
    const auto refuse = [&] {
        return link::Error{text::say("ledger.name-rule", {what, std::to_string(kMaxNameChars)})};
    };
    if (name.empty())
        return refuse();
    const auto* s = reinterpret_cast<const uint8_t*>(name.data());
    const int32_t length = static_cast<int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
    std::size_t chars = 0;
    UChar32 first = 0, last = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0 || !printable(c) || ++chars > kMaxNameChars)
            return refuse();
        if (chars == 1)
            first = c;
        last = c;
    }
    if (u_isUWhiteSpace(first) || u_isUWhiteSpace(last))
        return refuse();
    return true;
}

}  // namespace orvanta::ledger

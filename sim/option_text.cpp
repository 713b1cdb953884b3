// Option texts of the virtual reader's scenes.
#include "sim/option_text.h"

#include <cstdlib>

namespace orvanta::sim {

// Splits option texts into pairs in their order, repeated keys included, and reads numbers
// strictly, reporting bad text by returning false. A trailing comma adds no pair, but an empty
// part between two commas gives an empty key.
std::vector<std::pair<std::string, std::string>> optionParts(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> parts;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(at, end - at);
        at = end + 1;
        const auto eq = part.find('=');
        parts.emplace_back(part.substr(0, eq), eq == std::string::npos ? "" : part.substr(eq + 1));
    }
    return parts;
}

bool parseWhole(const std::string& text, long max, long& out) {
    // Nine digits fit even a 32-bit long, so strtol cannot overflow. Signs and spaces are refused.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::strtol(text.c_str(), nullptr, 10);
    return out <= max;
}

bool parseRate(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Written as a negated range so that "nan", which strtod accepts, fails too. `out` then keeps
    // its value.
    if (text.empty() || *end != '\0' || !(value >= 0.0 && value <= 1.0))
        return false;
    out = value;
    return true;
}

}  // namespace orvanta::sim

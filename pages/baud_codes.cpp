// The serial speed codes.
#include "pages/baud_codes.h"

namespace orvanta::pages {

// Pairs each speed with its code as text, in a table built on the first call and then shared.
const std::vector<std::pair<std::string, std::string>>& baudCodes() {
    static const std::vector<std::pair<std::string, std::string>> codes{
        {"9600", "00"}, {"19200", "01"}, {"38400", "02"}, {"57600", "03"}, {"115200", "04"}};
    return codes;
}

}  // namespace orvanta::pages

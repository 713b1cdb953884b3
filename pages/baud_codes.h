// The five serial speeds the reader and its UHF module are set to, and their one-byte codes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvanta::pages {

// The speeds and their codes, as `ComboBox20` lists them.
const std::vector<std::pair<std::string, std::string>>& baudCodes();

}  // namespace orvanta::pages

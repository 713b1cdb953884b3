// Option texts of the virtual reader's scenes ("dwell=300,gap=100,seed=7"): parts and values.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvanta::sim {

// The comma-separated parts of `text` as key and value ("key" alone: an empty value).
std::vector<std::pair<std::string, std::string>> optionParts(const std::string& text);

// A whole number of up to nine digits, at most `max`.
bool parseWhole(const std::string& text, long max, long& out);
// A rate from 0 to 1.
bool parseRate(const std::string& text, double& out);

}  // namespace orvanta::sim

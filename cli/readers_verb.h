// `readers`: the readers this machine offers, as --reader and --serial take them.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "link/transport/hid_backend.h"
#include "link/transport/reader_listing.h"

namespace orvanta::cli {

// `readers [--all]`: prints the listing (with --json, one object whose "readers" holds it).
// Returns the exit status: 0, or 2 for an argument it does not take.
int readersVerb(const std::vector<std::string>& args, bool json, std::ostream& out,
                std::ostream& err, std::shared_ptr<link::HidBackend> hid = nullptr);

}  // namespace orvanta::cli

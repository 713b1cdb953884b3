// The output report size a HID report descriptor describes.
#pragma once

#include <cstddef>

#include "link/codec/bytes.h"

namespace orvanta::link {

// Bytes of the largest output report `descriptor` describes (report id not counted); 0 when it
// describes none or is damaged.
std::size_t outputReportBytes(const Bytes& descriptor);

}  // namespace orvanta::link

// Factory reset of the stored settings.
#include "sim/settings.h"

#include <utility>

namespace orvanta::sim {

void ReaderSettings::resetToFactory() {
    link::Bytes keptSerial = std::move(serial);
    *this = ReaderSettings{};
    serial = std::move(keptSerial);
}

}  // namespace orvanta::sim

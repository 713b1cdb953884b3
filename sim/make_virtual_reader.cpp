// The virtual reader as the application and the command-line tool start it.
#include "sim/make_virtual_reader.h"

namespace orvanta::sim {

void placeDemoScene(VirtualReader& reader) {
    reader.with([](ReaderState& s) {
        if (s.family == Family::Uhf) {
            TagContents demo;
            demo.epc = {0xE2, 0x00, 0x51, 0x28, 0x93, 0x0D, 0x01, 0x14, 0x17, 0x40, 0x11, 0x22};
            s.module.place(demo);
        }
#ifdef ORVANTA_SIM_HAS_HF_FIELD
        else {
            s.hf.placeDemoCards();
        }
#endif
    });
}

std::unique_ptr<SimReader> makeVirtualReader(Family family, bool demo) {
    auto reader = std::make_unique<SimReader>(family);
    if (demo)
        placeDemoScene(reader->core());
    return reader;
}

}  // namespace orvanta::sim

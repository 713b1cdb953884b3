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

link::Result<std::unique_ptr<SimReader>> virtualReaderFor(const std::string& address) {
    const std::string stream = "sim:stream";
    if (address.rfind(stream, 0) == 0) {
        if (address.size() > stream.size() && address[stream.size()] != ':')
            return link::Error{"unknown virtual reader '" + address + "'"};
        const std::string options =
            address.size() > stream.size() ? address.substr(stream.size() + 1) : std::string();
        auto parsed = parseStreamOptions(options);
        if (!parsed)
            return link::Error{parsed.error()};
        auto reader = makeVirtualReader(Family::Uhf, false);
        reader->startTagStream(std::move(*parsed));
        return reader;
    }
    const std::string name = address.size() > 4 ? address.substr(4) : "uhf";
    const auto family =
        address == "sim" || address.rfind("sim:", 0) == 0 ? familyFromName(name) : std::nullopt;
    if (!family) {
        return link::Error{"unknown virtual reader '" + address +
                           "' (sim, sim:uhf, sim:hf or sim:stream[:OPTIONS])"};
    }
    return makeVirtualReader(*family);
}

}  // namespace orvanta::sim

// The virtual reader as the application and the command-line tool start it.
#include "sim/make_virtual_reader.h"

#include <optional>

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

namespace {

// The options after "sim:NAME:" when `address` names that scene; nothing when it names another.
// A name run on into other letters ("sim:streamer") is an unknown reader.
std::optional<std::string> sceneOptions(const std::string& address, const std::string& scene) {
    if (address.rfind(scene, 0) != 0)
        return std::nullopt;
    if (address.size() == scene.size())
        return std::string();
    if (address[scene.size()] != ':')
        return std::nullopt;
    return address.substr(scene.size() + 1);
}

}  // namespace

link::Result<std::unique_ptr<SimReader>> virtualReaderFor(const std::string& address) {
    if (const auto options = sceneOptions(address, "sim:stream")) {
        auto parsed = parseStreamOptions(*options);
        if (!parsed)
            return link::Error{parsed.error()};
        auto reader = makeVirtualReader(Family::Uhf, false);
        reader->startTagStream(std::move(*parsed));
        return reader;
    }
    if (const auto options = sceneOptions(address, "sim:field")) {
        auto parsed = parseFieldOptions(*options);
        if (!parsed)
            return link::Error{parsed.error()};
        auto reader = makeVirtualReader(Family::Uhf, false);
        reader->setLatency(parsed->latency);
        reader->startTagField(std::move(*parsed));
        return reader;
    }
    const std::string name = address.size() > 4 ? address.substr(4) : "uhf";
    const auto family =
        address == "sim" || address.rfind("sim:", 0) == 0 ? familyFromName(name) : std::nullopt;
    if (!family) {
        return link::Error{"unknown virtual reader '" + address +
                           "' (sim, sim:uhf, sim:hf, sim:stream[:OPTIONS] or sim:field[:OPTIONS])"};
    }
    return makeVirtualReader(*family);
}

}  // namespace orvanta::sim

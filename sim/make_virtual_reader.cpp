// The virtual reader as the application and the command-line tool start it.
#include "sim/make_virtual_reader.h"

#include <optional>

#include "sim/option_text.h"

namespace orvanta::sim {

// Turns an address text into a ready virtual reader, or into an error that quotes what was wrong.
// The stream and field addresses are tried first; whatever is left must be a plain family name
// with at most a latency. No reader is built until the whole text has been accepted; then it gets
// its latency, and after that its stream or field is started. Plain readers get the demo tag or
// cards instead.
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
    // An empty text means the scene was named without options, which differs from nullopt, where
    // the caller tries the next scene. "sim:stream:" also ends up empty, since substr at the very
    // end is allowed.
    if (address.size() == scene.size())
        return std::string();
    if (address[scene.size()] != ':')
        return std::nullopt;
    return address.substr(scene.size() + 1);
}

// The scene's options without "latency=MS", and that latency (kDefaultLatency when not given).
struct LatencyAndRest {
    std::chrono::milliseconds latency = kDefaultLatency;
    std::string rest;
};

link::Result<LatencyAndRest> takeLatency(const std::string& options) {
    LatencyAndRest taken;
    for (const auto& [key, value] : optionParts(options)) {
        if (key != "latency") {
            // The other options are joined again in their order for the scene's own parser:
            // "dwell=300,latency=5,seed=7" leaves "dwell=300,seed=7" and 5 ms. An option without a
            // value loses its "=", and of several latencies the last one counts.
            taken.rest +=
                (taken.rest.empty() ? "" : ",") + key + (value.empty() ? "" : "=" + value);
            continue;
        }
        long ms = 0;
        if (!parseWhole(value, 60000, ms))
            return link::Error{"virtual reader: 'latency=" + value +
                               "' (milliseconds from 0 to 60000)"};
        taken.latency = std::chrono::milliseconds(ms);
    }
    return taken;
}

}  // namespace

link::Result<std::unique_ptr<SimReader>> virtualReaderFor(const std::string& address) {
    if (const auto options = sceneOptions(address, "sim:stream")) {
        auto taken = takeLatency(*options);
        if (!taken)
            return link::Error{taken.error()};
        auto parsed = parseStreamOptions(taken->rest);
        if (!parsed)
            return link::Error{parsed.error()};
        // Built without the demo tag, so that the stream's tags are the ones the reader meets.
        auto reader = makeVirtualReader(Family::Uhf, false);
        reader->setLatency(taken->latency);
        reader->startTagStream(std::move(*parsed));
        return reader;
    }
    if (const auto options = sceneOptions(address, "sim:field")) {
        auto parsed = parseFieldOptions(*options);
        if (!parsed)
            return link::Error{parsed.error()};
        auto reader = makeVirtualReader(Family::Uhf, false);
        // The latency is read here because the next line moves the options away.
        reader->setLatency(parsed->latency);
        reader->startTagField(std::move(*parsed));
        return reader;
    }
    // "sim", "sim:uhf", "sim:hf", each with ":latency=MS" or not ("sim:latency=MS": the UHF one).
    std::string name = address.size() > 4 ? address.substr(4) : "uhf";
    std::string options;
    // "sim:hf:latency=0" has become "hf:latency=0" and splits at the colon. "latency=5" from
    // "sim:latency=5" has no colon but an equals sign, so all of it is options.
    if (const auto colon = name.find(':'); colon != std::string::npos) {
        options = name.substr(colon + 1);
        name.resize(colon);
    } else if (name.find('=') != std::string::npos) {
        options = name;
        name = "uhf";
    }
    // The name was cut out by position alone, so the prefix is checked here; otherwise "usb:hf"
    // would pass as "hf".
    const auto family =
        address == "sim" || address.rfind("sim:", 0) == 0 ? familyFromName(name) : std::nullopt;
    auto taken = takeLatency(options);
    // An unknown name is reported before a bad latency. Options left over, as in "sim:hf:seed=7",
    // also make the address unknown, because a plain reader takes nothing but a latency.
    if (!family || (taken && !taken->rest.empty())) {
        return link::Error{"unknown virtual reader '" + address +
                           "' (sim, sim:uhf, sim:hf, sim:stream[:OPTIONS] or sim:field[:OPTIONS]; "
                           "each may end in :latency=MS)"};
    }
    if (!taken)
        return link::Error{taken.error()};
    auto reader = makeVirtualReader(*family);
    reader->setLatency(taken->latency);
    return reader;
}

}  // namespace orvanta::sim

// Everything the virtual reader holds: its settings, the UHF module and its tags, the WiFi
// module's surroundings and, in the HF family, the 13.56 MHz field.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/family.h"
#include "sim/settings.h"
#include "sim/tag_field.h"
#include "sim/tag_stream.h"
#include "sim/uhf_module.h"

#if __has_include("sim/hf/hf_field.h")
#include "sim/hf/hf_field.h"
#define ORVANTA_SIM_HAS_HF_FIELD 1
#endif

namespace orvanta::sim {

// A network the WiFi module sees.
struct WifiNetwork {
    std::string name;      // as the module reports it (GB2312 bytes)
    std::string signal;    // three characters, e.g. "-50"
    std::string password;  // what joining it takes; empty for an open network
};

struct ReaderState {
    explicit ReaderState(Family f) : family(f) {}

    Family family;
    ReaderSettings settings;
    UhfModule module;
    std::shared_ptr<TagStream> stream;  // blank tags one after another, when started
    std::shared_ptr<TagField> field;    // many tags at once, when started
    std::vector<WifiNetwork> networks{{"Orvanta-Lab", "-50", "orvanta2026"},
                                      {"Workshop", "-67", ""}};
    std::string ipAddress = "192.168.1.5";  // what the module reports once joined
#ifdef ORVANTA_SIM_HAS_HF_FIELD
    HfField hf;
#endif
};

// The UHF module's answer to one module frame, through the tag stream when one runs.
inline link::Bytes moduleFrameAnswer(ReaderState& s, const link::Bytes& frame) {
    if (s.field)
        return s.field->handle(s.module, frame, s.settings);
    return s.stream ? s.stream->handle(s.module, frame, s.settings)
                    : s.module.handle(frame, s.settings);
}

}  // namespace orvanta::sim

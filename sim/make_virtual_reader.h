// How the window and the command-line tool get the virtual reader for `--reader sim`.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "link/codec/result.h"

#include "sim/family.h"
#include "sim/sim_reader.h"

namespace orvanta::sim {

// A virtual reader of `family`. With `demo`, the field holds what a first run needs to show
// something: the UHF family one tag with a 12-byte EPC, the HF family one card of each kind.
// The pseudo-terminal of its UHF module: ModulePty::open(reader->shared()).
std::unique_ptr<SimReader> makeVirtualReader(Family family = Family::Uhf, bool demo = true);

// The time each exchange of a virtual reader takes on its link unless its address says otherwise:
// a USB reader's usual answer time, so that a continuous mode runs at a real reader's pace.
inline constexpr std::chrono::milliseconds kDefaultLatency{2};

// The virtual reader an address names: "sim" or "sim:uhf", "sim:hf", "sim:stream" or
// "sim:stream:OPTIONS" (the UHF family with a stream of blank tags instead of the demo tag;
// OPTIONS as parseStreamOptions reads them), "sim:field" or "sim:field:OPTIONS" (many tags at
// once, parseFieldOptions). Every one takes "latency=MS" among its options ("sim:hf:latency=0"),
// kDefaultLatency without. The error says what is wrong with the text.
link::Result<std::unique_ptr<SimReader>> virtualReaderFor(const std::string& address);

// The demo tag: EPC E2 00 51 28 93 0D 01 14 17 40 11 22, access password 00000000.
void placeDemoScene(VirtualReader& reader);

}  // namespace orvanta::sim

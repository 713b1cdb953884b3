// How the window and the command-line tool get the virtual reader for `--reader sim`.
#pragma once

#include <memory>

#include "sim/family.h"
#include "sim/sim_reader.h"

namespace orvanta::sim {

// A virtual reader of `family`. With `demo`, the field holds what a first run needs to show
// something: the UHF family one tag with a 12-byte EPC, the HF family one card of each kind.
// The pseudo-terminal of its UHF module: ModulePty::open(reader->shared()).
std::unique_ptr<SimReader> makeVirtualReader(Family family = Family::Uhf, bool demo = true);

// The demo tag: EPC E2 00 51 28 93 0D 01 14 17 40 11 22, access password 00000000.
void placeDemoScene(VirtualReader& reader);

}  // namespace orvanta::sim

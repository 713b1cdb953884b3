// The reader commands the virtual reader answers, as tables: command byte, families, handler.
#pragma once

#include <cstdint>
#include <span>

#include "link/codec/bytes.h"
#include "sim/reader_state.h"
#include "sim/reply.h"

namespace orvanta::sim {

using CommandHandler = Reply (*)(ReaderState& state, const link::Bytes& params);

struct Command {
    std::uint8_t code;
    bool uhf;  // the UHF family knows it
    bool hf;   // the HF family knows it
    CommandHandler handler;
};

// Address, serial number, baud rate, LEDs, buzzer, reading mode, factory reset, version, sound.
std::span<const Command> systemCommands();
// Output format, UHF parameters, prefix and suffix, USB mode, storage-sector mode, module
// pass-through.
std::span<const Command> uhfCommands();
// The WiFi module: set network, IP address, network list.
std::span<const Command> wifiCommands();

}  // namespace orvanta::sim

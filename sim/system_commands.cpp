// Reader commands both families share, and the two whose byte means another thing on each family.
#include <algorithm>

#include "sim/commands.h"

namespace orvanta::sim {
namespace {

constexpr std::uint8_t kBaudCodes = 5;  // 00 9600, 01 19200, 02 38400, 03 57600, 04 115200

Reply setAddress(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 1)
        return Reply::fail(code::kBadFormat);
    s.settings.address = p[0];
    return Reply::ok();
}

Reply setBaud(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 1)
        return Reply::fail(code::kBadFormat);
    // kBaudCodes is a count, not the highest code: 04 is stored, 05 is refused with the overflow
    // code and leaves the old rate.
    if (p[0] >= kBaudCodes)
        return Reply::fail(code::kOverflow);
    s.settings.baud = p[0];
    return Reply::ok();
}

// HF family, 83: the address, then the 8 serial-number bytes.
Reply readAddressAndSerial(ReaderState& s, const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    // Nine bytes in all; with factory settings 00, then 20 26 12 15 00 00 00 01.
    link::Bytes data{s.settings.address};
    data.insert(data.end(), s.settings.serial.begin(), s.settings.serial.end());
    return Reply::ok(std::move(data));
}

// HF family, 82: 8 serial-number bytes.
Reply setSerial(ReaderState& s, const link::Bytes& p) {
    // The exact length keeps the answer of readAddressAndSerial at nine bytes. The number stored
    // here also survives factoryReset.
    if (p.size() != 8)
        return Reply::fail(code::kBadFormat);
    s.settings.serial = p;
    return Reply::ok();
}

// LEDs and buzzer: period, count.
Reply drive(Signal& signal, const link::Bytes& p) {
    if (p.size() != 2)
        return Reply::fail(code::kBadFormat);
    signal.period = p[0];
    signal.count = p[1];
    // Counts accepted commands, so a repeat with the same period and count still shows as a
    // change.
    ++signal.times;
    return Reply::ok();
}
Reply setLedRed(ReaderState& s, const link::Bytes& p) {
    return drive(s.settings.ledRed, p);
}
Reply setLed(ReaderState& s, const link::Bytes& p) {
    return drive(s.settings.led, p);
}
Reply setBuzzer(ReaderState& s, const link::Bytes& p) {
    return drive(s.settings.buzzerSignal, p);
}

// 0F: 01 active, 02 passive; the UHF reader also 03 active with several EPCs, 04 active TID.
Reply setReadMode(ReaderState& s, const link::Bytes& p) {
    // Ordered by command byte, not by enum value: 02 picks index 1, Passive, although Passive
    // comes first in ReadMode.
    static constexpr ReadMode kModes[] = {ReadMode::ActiveSingle, ReadMode::Passive,
                                          ReadMode::ActiveMulti, ReadMode::ActiveTid};
    const std::uint8_t last = s.family == Family::Uhf ? 0x04 : 0x02;
    // The range check has to come before the lookup, since 00 would index before the table. An HF
    // reader refuses 03 and 04 here.
    if (p.size() != 1 || p[0] < 0x01 || p[0] > last)
        return Reply::fail(code::kBadFormat);
    s.settings.readMode = kModes[p[0] - 1];
    return Reply::ok();
}

Reply factoryReset(ReaderState& s, const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    // This also puts the address back to 00 and clears the LED and buzzer records with their
    // counters.
    s.settings.resetToFactory();
    return Reply::ok();
}

// C0: the firmware version as ASCII text.
Reply version(ReaderState& s, const link::Bytes&) {
    const std::string_view text = s.family == Family::Uhf ? "SIM-UHF V1.0" : "SIM-HF V1.0";
    // The text goes out without a terminating zero: 12 bytes for UHF, 11 for HF. Parameters sent
    // with the command are ignored, where factoryReset would refuse them.
    return Reply::ok(link::Bytes(text.begin(), text.end()));
}

// CD: 00 sound on, 01 sound off.
Reply setSound(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 1 || p[0] > 0x01)
        return Reply::fail(code::kBadFormat);
    // The byte is inverted: 00 stores true. setBuzzer does not look at this flag and records its
    // command either way.
    s.settings.soundOn = p[0] == 0x00;
    return Reply::ok();
}

// The two flags stand for the UHF and the HF family, in that order; 82 and 83 are false for UHF
// because their handlers here are the HF ones.
constexpr Command kCommands[] = {
    {0x80, true, true, setAddress},   {0x81, true, true, setBaud},
    {0x82, false, true, setSerial},   {0x83, false, true, readAddressAndSerial},
    {0x87, true, true, setLedRed},    {0x88, true, true, setLed},
    {0x89, true, true, setBuzzer},    {0x0F, true, true, setReadMode},
    {0xCF, true, true, factoryReset}, {0xC0, true, true, version},
    {0xCD, true, true, setSound},
};

}  // namespace

// The span points into a constant table that lasts as long as the program, so callers may keep it.
std::span<const Command> systemCommands() {
    return kCommands;
}

}  // namespace orvanta::sim

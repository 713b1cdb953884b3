// Reader commands of the UHF family: output format, operating parameters, prefix and suffix, USB
// mode, storage-sector mode and the pass-through to the UHF module.
#include <cstddef>

#include "link/codec/reader_frame.h"
#include "sim/commands.h"

namespace orvanta::sim {
namespace {

// 82: code, ';', '?', ',', CR, buzzer, constant 01, RSSI.
Reply setFormat(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 8)
        return Reply::fail(code::kBadFormat);
    // Codes 00-10 name fixed formats, 80 + n a length of n bytes; the ones between mean nothing.
    if (p[0] > 0x10 && p[0] < 0x80)
        return Reply::fail(code::kOverflow);
    OutputFormat& f = s.settings.format;
    const std::uint8_t custom = f.custom;
    f = OutputFormat{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], custom};
    return Reply::ok();
}

// 83: address, code, ';', '?', ',', CR, buzzer, RSSI, custom byte (answer characters 9-26),
// then the eight serial-number bytes (27-42), the only place this family tells them.
Reply readFormat(ReaderState& s, const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    const OutputFormat& f = s.settings.format;
    link::Bytes data{s.settings.address, f.code,   f.semicolon, f.question, f.comma,
                     f.carriageReturn,   f.buzzer, f.rssi,      f.custom};
    data.insert(data.end(), s.settings.serial.begin(), s.settings.serial.end());
    return Reply::ok(std::move(data));
}

// One-byte parameters with the range the reader accepts.
template <std::uint8_t UhfParameters::*Field, std::uint8_t Min, std::uint8_t Max>
Reply setParameter(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 1)
        return Reply::fail(code::kBadFormat);
    if (p[0] < Min || p[0] > Max)
        return Reply::fail(code::kOverflow);
    s.settings.uhf.*Field = p[0];
    return Reply::ok();
}

// C3: serial, Wiegand, USB flags.
Reply setInterfaces(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 3)
        return Reply::fail(code::kBadFormat);
    for (std::uint8_t flag : p)
        if (flag > 0x01)
            return Reply::fail(code::kOverflow);
    s.settings.uhf.interfaces = p;
    return Reply::ok();
}

// CB 01 prefix / CB 02 suffix, then up to 4 bytes.
Reply setPrefixSuffix(ReaderState& s, const link::Bytes& p) {
    if (p.empty() || (p[0] != 0x01 && p[0] != 0x02))
        return Reply::fail(code::kBadFormat);
    if (p.size() > 5)
        return Reply::fail(code::kOverflow);
    (p[0] == 0x01 ? s.settings.prefix : s.settings.suffix).assign(p.begin() + 1, p.end());
    return Reply::ok();
}

// B8: the USB port becomes a virtual serial port.
Reply switchToSerial(ReaderState& s, const link::Bytes& p) {
    if (!p.empty())
        return Reply::fail(code::kBadFormat);
    s.settings.usbMode = UsbMode::VirtualSerial;
    return Reply::ok();
}

// BC: bank, access password (4), start, length.
Reply setStorageSector(ReaderState& s, const link::Bytes& p) {
    if (p.size() != 7)
        return Reply::fail(code::kBadFormat);
    s.settings.readMode = ReadMode::StorageSector;
    s.settings.sector = StorageSector{p[0], link::Bytes(p.begin() + 1, p.begin() + 5), p[5], p[6]};
    return Reply::ok();
}

// CE: a module frame; the module's answer comes back as the data bytes.
Reply passThrough(ReaderState& s, const link::Bytes& p) {
    link::Bytes answer = moduleFrameAnswer(s, p);
    if (answer.size() > link::kMaxPayloadBytes - 1)
        return Reply::fail(code::kBadFormat);
    return Reply::ok(std::move(answer));
}

using U = UhfParameters;
constexpr Command kCommands[] = {
    {0x82, true, false, setFormat},
    {0x83, true, false, readFormat},
    {0xC1, true, false, setParameter<&U::scanInterval, 0x00, 0xFF>},
    {0xC2, true, false, setParameter<&U::repeatFilter, 0x00, 0xFF>},
    {0xC3, true, false, setInterfaces},
    {0xC4, true, false, setParameter<&U::baud, 0x00, 0x04>},
    {0xC5, true, false, setParameter<&U::terminator, 0x00, 0x02>},
    {0xC6, true, false, setParameter<&U::wiegandFormat, 0x00, 0x03>},
    {0xC7, true, false, setParameter<&U::wiegandLowWidth, 0x01, 0xFF>},
    {0xC8, true, false, setParameter<&U::wiegandIdleWidth, 0x01, 0xFF>},
    {0xC9, true, false, setParameter<&U::wiegandPosition, 0x00, 0xFF>},
    {0xCC, true, false, setParameter<&U::rfPower, 0x00, 0x09>},
    {0xCB, true, false, setPrefixSuffix},
    {0xB8, true, false, switchToSerial},
    {0xBC, true, false, setStorageSector},
    {link::kPassThrough, true, false, passThrough},
};

}  // namespace

std::span<const Command> uhfCommands() {
    return kCommands;
}

}  // namespace orvanta::sim

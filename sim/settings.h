// What a reader keeps between commands, and its factory values.
#pragma once

#include <cstdint>
#include <string>

#include "link/codec/bytes.h"

namespace orvanta::sim {

// The card-number output format of the UHF reader. Flags are stored as sent (00 off, else on).
struct OutputFormat {
    std::uint8_t code = 0x0F;  // 00-10, or 80 + n for n bytes in hexadecimal
    std::uint8_t semicolon = 0x00;
    std::uint8_t question = 0x00;
    std::uint8_t comma = 0x00;
    std::uint8_t carriageReturn = 0x01;
    std::uint8_t buzzer = 0x01;
    std::uint8_t constant = 0x01;  // the byte the set command always sends as 01
    std::uint8_t rssi = 0x00;
    std::uint8_t custom = 0x00;  // custom output byte, 00 = none; no command sets it
};

// What the reader outputs by itself; the same setting over USB (0F, BC) and serial (C1, C9).
enum class ReadMode { Passive, ActiveSingle, ActiveMulti, ActiveTid, StorageSector };

struct StorageSector {
    std::uint8_t bank = 0x03;
    link::Bytes password{0x00, 0x00, 0x00, 0x00};
    std::uint8_t start = 0x00;
    std::uint8_t length = 0x08;
};

enum class UsbMode { Hid, VirtualSerial };

// The ten operating parameters of the UHF reader (C1-C9, CC).
struct UhfParameters {
    std::uint8_t scanInterval = 0x0A;          // C1, units of 10 ms
    std::uint8_t repeatFilter = 0x0A;          // C2, 00 outputs continuously
    link::Bytes interfaces{0x01, 0x01, 0x01};  // C3: serial, Wiegand, USB
    std::uint8_t baud = 0x00;                  // C4: 00 9600 ... 04 115200
    std::uint8_t terminator = 0x02;            // C5: 00 none, 01 0D, 02 0D 0A
    std::uint8_t wiegandFormat = 0x00;         // C6: 00 WG26, 01 WG34, 02 WG66, 03 WG98
    std::uint8_t wiegandLowWidth = 0x0A;       // C7, units of 10 us
    std::uint8_t wiegandIdleWidth = 0x0A;      // C8, units of 100 us
    std::uint8_t wiegandPosition = 0x09;       // C9
    std::uint8_t rfPower = 0x02;               // CC: 00-09 for 12.5-26 dB
};

// The last LED or buzzer command: period and count as sent.
struct Signal {
    std::uint8_t period = 0x00;
    std::uint8_t count = 0x00;
    int times = 0;  // how often it was driven since start
};

struct WifiSettings {
    std::string name;      // GB2312 bytes as received
    std::string password;  // a secret: never logged or shown
};

struct ReaderSettings {
    std::uint8_t address = 0x00;
    link::Bytes serial{0x20, 0x26, 0x12, 0x15, 0x00, 0x00, 0x00, 0x01};
    std::uint8_t baud = 0x00;  // 81: 00 9600 ... 04 115200
    Signal led;
    Signal ledRed;
    Signal buzzerSignal;
    bool soundOn = true;  // CD 00 on, CD 01 off
    OutputFormat format;
    // Passive from the factory: the module's serial port stays quiet until an active mode is set.
    ReadMode readMode = ReadMode::Passive;
    StorageSector sector;
    UsbMode usbMode = UsbMode::Hid;
    UhfParameters uhf;
    link::Bytes prefix;  // up to 4 bytes
    link::Bytes suffix;  // up to 4 bytes
    WifiSettings wifi;

    // Factory reset: every stored setting back to its factory value; the serial number, which
    // identifies the device, stays.
    void resetToFactory();
};

}  // namespace orvanta::sim

// Operating parameters of the 915 MHz UHF reader, and its prefix and suffix bytes.
#pragma once

#include <string>
#include <vector>

#include "link/codec/outcome.h"
#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/context.h"

namespace orvanta::pages {

// How a parameter row turns its input into the parameter byte(s).
enum class ParameterKind {
    Decimal,      // toolkit integer, one byte
    Hexadecimal,  // read as "$" + text, one byte
    Interfaces,   // three on/off flags: serial, Wiegand, USB
    Baud,         // the exact text of one of the five speeds, else no parameter byte
};

// One row of the group "915M机器信息".
struct ParameterRow {
    const char* verb;
    const char* button;
    const char* command;  // payload text of the command byte, as the page writes it
    ParameterKind kind;
    const char* control;  // the edit or combo box of Decimal, Hexadecimal and Baud rows
    const char* fallback;
    const char* label;  // row label, names the field in refusals
    const char* range;  // range label shown beside the field ("" when none)
    const char* success;
    const char* failure;
    const char* help;
    // The values the page offers (its range label); others are refused.
    int low = 0;
    int high = 255;
};
const std::vector<ParameterRow>& parameterRows();

// The output-interface flags of C3 and the controls they come from.
struct InterfaceFlag {
    const char* input;
    const char* onRadio;
    const char* offRadio;
};
const std::vector<InterfaceFlag>& interfaceFlags();

// The payload text of a row from its inputs; a refused input gives the message box text.
link::Result<std::string> parameterPayload(const ParameterRow& row, const Inputs& inputs);

// One row of "前后缀设置": the command bytes and its four edits.
struct AffixRow {
    const char* verb;
    const char* button;
    const char* command;
    const char* edits[4];
    const char* fallbacks[4];
    const char* label;
    const char* success;
    const char* failure;
};
const std::vector<AffixRow>& affixRows();

// "cb01"/"cb02" followed by the digits of the four edits, joined (an empty edit adds none); an
// edit holding anything but digits and blanks is refused, naming it.
link::Result<std::string> affixPayload(const AffixRow& row, const Inputs& inputs);

// `Button71Click`: AA 00 01 B8 B9 BB over USB HID. `Button76Click`: module frame C2 00 on the
// serial port; success closes the port.
link::Result<Job> prepareUsbToSerial();
link::Result<Job> prepareUsbToHid();

void addUhfSettingsCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages

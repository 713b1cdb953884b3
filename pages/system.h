// The reader's own settings and signals on the page "系统命令": address, speed, serial number,
// LEDs and buzzer, active and passive reading.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"

namespace orvanta::pages {

// A field of hexadecimal digit pairs with the number of bytes its place in the payload holds.
struct HexInput {
    const char* name;  // input name
    const char* control;
    const char* fallback;
    std::size_t bytes;  // 0: any number of whole bytes
    const char* label;  // names the field in refusals
    const char* help;
};

// The digits of `inputs`' fields in order, each checked by hexField (odd digit counts and wrong
// byte counts refused, naming the field).
link::Result<std::string> hexInputs(const std::vector<HexInput>& fields, const Inputs& inputs);

// The catalogue inputs of `fields`.
std::vector<Input> catalogueInputs(const std::vector<HexInput>& fields);

// A setting command of the common template: command byte, its fields, its texts.
struct SettingRow {
    const char* verb;
    const char* button;
    const char* help;
    const char* command;
    std::vector<HexInput> fields;
    const char* success;  // followed by the time stamp and CR LF
    const char* failure;
};
const std::vector<SettingRow>& systemSettingRows();

void addSystemCommands(std::vector<Command>& commands);

}  // namespace orvanta::pages

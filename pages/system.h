// The reader's own settings and signals on the page "系统命令": address, speed, serial number,
// LEDs and buzzer, active and passive reading.
#pragma once

#include <string>
#include <vector>

#include "link/codec/result.h"
#include "pages/command.h"
#include "pages/input_text.h"

namespace orvanta::pages {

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

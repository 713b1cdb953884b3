// The continuous modes: which check box repeats which buttons, and how long it pauses between
// passes. The window's scheduler and the command-line tool's --repeat both follow this table.
#pragma once

#include <string>
#include <vector>

#include "link/codec/outcome.h"

namespace orvanta::link {

enum class PauseKind {
    Delay,   // pause only after a pass that received nothing
    Delayy,  // pause after every pass
};

// One continuous mode: its check box, the buttons it presses each round (in turn), how it pauses,
// the period's edit and what the mode adds to the period (ms).
struct ModeRow {
    std::string checkBox;
    std::vector<std::string> passes;
    PauseKind pause = PauseKind::Delay;
    std::string periodEdit;
    int offsetMs = 0;
};

// The continuous modes of the window, by check box.
const std::vector<ModeRow>& continuousModes();
// The row of `checkBox`; null when there is none.
const ModeRow* findMode(const std::string& checkBox);
// The row that repeats `button` alone, each pass; null when there is none.
const ModeRow* findModeOfButton(const std::string& button);

// The pause after a pass that ended with `verdict`, the period being `periodMs` (as typed and
// converted): the period plus the row's offset, or 0 where the row does not pause; never
// negative, at most INT_MAX.
int pauseAfterPass(const ModeRow& row, Verdict verdict, long long periodMs);

}  // namespace orvanta::link

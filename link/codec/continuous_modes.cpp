// The table of continuous modes and the pause rule between their passes.
#include "link/codec/continuous_modes.h"

#include <algorithm>
#include <climits>

namespace orvanta::link {

// Holds the fixed table of repeat modes, finds a row in it by check box or by button, and turns
// the verdict of a finished pass into the wait before the next one. Both searches return pointers
// into the single static table, so a found row stays valid until the program ends. The table is
// built on the first call and is const from then on.
const std::vector<ModeRow>& continuousModes() {
    using enum PauseKind;
    static const std::vector<ModeRow> rows{
        {"CheckBox1", {"Button9"}, Delayy, "Edit22", 10},
        {"CheckBox2", {"Button8"}, Delayy, "Edit22", 0},
        {"CheckBox3", {"Button3"}, Delayy, "Edit6", 0},
        {"CheckBox4", {"Button29"}, Delay, "Edit22", 10},
        {"CheckBox5", {"Button37"}, Delay, "Edit22", 10},
        {"CheckBox6", {"Button38"}, Delay, "Edit22", 10},
        {"CheckBox7", {"Button39"}, Delay, "Edit22", 10},
        {"CheckBox8", {"Button55"}, Delay, "Edit22", 10},
        {"CheckBox9", {"Button18"}, Delay, "Edit22", 50},
        {"CheckBox10", {"Button54"}, Delayy, "Edit22", 100},
        {"CheckBox11", {"Button31"}, Delay, "Edit22", 10},
        {"CheckBox12", {"Button9", "Button8"}, Delayy, "Edit22", 10},
        {"CheckBox13", {"Button19"}, Delayy, "Edit22", 0},
        {"CheckBox14", {"Button22"}, Delayy, "Edit22", 0},
        {"CheckBox20", {"Button66"}, Delayy, "Edit61", 100},
    };
    return rows;
}

const ModeRow* findMode(const std::string& checkBox) {
    const auto& rows = continuousModes();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const ModeRow& r) { return r.checkBox == checkBox; });
    return it == rows.end() ? nullptr : &*it;
}

const ModeRow* findModeOfButton(const std::string& button) {
    const auto& rows = continuousModes();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const ModeRow& r) {
        // A row with several passes never matches, so Button8 gives CheckBox2 and not CheckBox12,
        // wherever the rows stand in the table.
        return r.passes.size() == 1 && r.passes.front() == button;
    });
    return it == rows.end() ? nullptr : &*it;
}

int pauseAfterPass(const ModeRow& row, Verdict verdict, long long periodMs) {
    // With a period of 200 ms, CheckBox4 waits 210 after NoAnswer and 0 after another verdict,
    // while CheckBox1 waits 210 either way.
    const bool pause = row.pause == PauseKind::Delayy || verdict == Verdict::NoAnswer;
    const long long ms = pause ? periodMs + row.offsetMs : 0;
    // Clamped while still long long: a typed period of -50 with offset 10 gives 0, and a large one
    // does not wrap in the cast.
    return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}

}  // namespace orvanta::link

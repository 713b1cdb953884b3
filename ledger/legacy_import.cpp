// Reading the position file and the record file of earlier versions.
#include "ledger/legacy_import.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace orvanta::ledger {
namespace {

// Builds the paths of the two old files and moves their content into a ledger that has no range
// yet. importLegacy reads the position file into a Position and the record file into rows, works
// out the range from both, creates that range and then stores the rows under it. The paths follow
// the XDG variables only when these are absolute, else HOME, else the current folder.
std::string under(const char* variable, const char* fallback, const char* name) {
    std::string base;
    if (const char* dir = std::getenv(variable); dir && *dir == '/')
        base = dir;
    else
        base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/" + fallback;
    return base + "/RFID/" + name;
}

// The [issuing] keys of the position file (written by the window's settings as INI).
struct Position {
    std::string epc, step, reverse;
};

// Keys and the group line are compared exactly, so a key with spaces around it is passed over. A
// key given twice keeps its last value, and a key that is absent stays empty.
Position readPosition(std::istream& in) {
    Position p;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[issuing]";
            continue;
        }
        const auto eq = line.find('=');
        if (!inGroup || eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "epc")
            p.epc = value;
        else if (key == "step")
            p.step = value;
        else if (key == "reverse")
            p.reverse = value;
    }
    return p;
}

// Splits at each comma and knows no quoting. An empty cell at the end is not returned: "a,b,c,"
// gives three cells, so importLegacy passes such a line over.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');)
        cells.push_back(cell);
    return cells;
}

}  // namespace

std::string legacyPositionPath() {
    return under("XDG_CONFIG_HOME", ".config", "issuing.ini");
}

std::string legacyRecordPath() {
    return under("XDG_DATA_HOME", ".local/share", "issuing-record.csv");
}

link::Result<LegacyImport> importLegacy(Ledger& ledger, const std::string& positionPath,
                                        const std::string& recordPath, const std::string& station) {
    LegacyImport result;
    auto ranges = ledger.ranges();
    if (!ranges)
        return link::Error{ranges.error()};
    std::ifstream positionFile(positionPath), recordFile(recordPath);
    // One existing range of whatever name is enough to leave the ledger as it is.
    if (!ranges->empty() || (!positionFile && !recordFile))
        return result;
    const Position position = positionFile ? readPosition(positionFile) : Position{};
    std::vector<IssueRow> rows;
    for (std::string line; recordFile && std::getline(recordFile, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto cells = splitCsv(line);
        // A record line is time, EPC before, EPC after and result. The result check also drops a
        // heading line.
        if (cells.size() != 4 || (cells[3] != "written" && cells[3] != "unknown"))
            continue;
        auto epc = normalEpc(cells[2]);
        if (!epc)
            continue;
        rows.push_back({cells[0], station, "default", cells[1], *epc, cells[3], "", ""});
    }
    RangeSpec range;
    if (!position.step.empty())
        range.step = position.step;
    range.reverse = position.reverse == "true" || position.reverse == "1";
    // Step and direction are set before this, since stepAfter counts from the last record row with
    // them. The kept position wins over the record when both give an EPC.
    if (auto epc = normalEpc(position.epc); epc) {
        range.next = *epc;
    } else if (!rows.empty()) {
        if (auto next = stepAfter(range, rows.back().epc); next)
            range.next = *next;
    }
    // Values that do not make a valid range are dropped together, step and direction included, and
    // the defaults are used. The rows are still stored.
    if (!checkRange(range))
        range = RangeSpec{};
    auto made = ledger.createRange(range);
    if (!made) {
        // Another station starting at the same moment took the old files over first.
        if (auto now = ledger.ranges(); now && !now->empty())
            return result;
        return link::Error{made.error()};
    }
    for (const IssueRow& row : rows) {
        auto stored = ledger.importRow(row);
        if (!stored)
            return link::Error{stored.error()};
        result.rows += *stored;
    }
    result.imported = true;
    result.next = made->next;
    return result;
}

}  // namespace orvanta::ledger

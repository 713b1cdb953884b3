// JSON objects of the command-line tool, written with nlohmann-json.
#include "cli/json_output.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>
#include <vector>

namespace orvanta::cli {
namespace {

using Json = nlohmann::ordered_json;

// Bytes that are not UTF-8 become U+FFFD, so what a damaged answer puts in a log line never
// makes the object unreadable.
std::string dumped(const Json& json) {
    // The indent of -1 keeps the object on one line, and false leaves characters beyond ASCII as
    // they are. The library's default handler would throw on a bad byte.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json pairs(const std::vector<std::pair<std::string, std::string>>& list, bool fields) {
    // Made an array explicitly, so that an empty list is written as [] and not null. Name and
    // value pairs in an array also keep their order and repeated names, which `issue --json`
    // produces when it gathers the values of many attempts; an object would hold one value per
    // name.
    Json array = Json::array();
    for (const auto& [name, value] : list)
        array.push_back(
            {{"name", fields ? std::string(stableFieldName(name)) : name}, {"value", value}});
    return array;
}

// The window's controls a command changes, by the names scripts read.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kFieldNames{{
    {"Edit54", "next_epc"},
    {"epcbuf", "last_written"},
    {"Edit60", "epc_before"},
    {"Edit53", "selected_epc"},
    {"Button64", "sound_button"},
    {"Edit76", "typeb_serial"},
    {"EditTagTid", "tid"},
    {"LabelTagTidInfo", "tid_decoded"},
}};

}  // namespace

std::string_view stableFieldName(std::string_view control) {
    for (const auto& [from, to] : kFieldNames) {
        if (from == control)
            return to;
    }
    // A control not in the table keeps its own name. The view then points at the caller's text, so
    // it must not outlive it; pairs copies it at once.
    return control;
}

std::string jsonString(std::string_view text) {
    return dumped(Json(std::string(text)));
}

std::string_view verdictName(link::Verdict verdict) {
    switch (verdict) {
        case link::Verdict::Success:
            return "success";
        case link::Verdict::Failure:
            return "failure";
        case link::Verdict::BadInput:
            return "bad-input";
        case link::Verdict::NoAnswer:
            return "no-answer";
    }
    // Reached just for a value outside the enum; the switch has no default, so compilers can warn
    // when a new verdict is not handled.
    return "failure";
}

void writeJson(std::ostream& out, std::string_view verb, const link::Outcome& outcome) {
    Json log = Json::array();
    for (const auto& entry : outcome.log) {
        // An entry may hold several lines; they become separate elements, so a script need not
        // split them.
        for (const auto& line : link::logLines(entry))
            log.push_back(std::string(line));
    }
    // The ordered JSON type writes the keys in the order given here.
    const Json object{{"verb", std::string(verb)},
                      {"verdict", std::string(verdictName(outcome.verdict))},
                      {"exit", link::exitStatus(outcome.verdict)},
                      {"log", std::move(log)},
                      {"fields", pairs(outcome.fields, true)},
                      {"values", pairs(outcome.values, false)},
                      {"error", outcome.error}};
    // Line breaks inside strings are escaped, so the one written here ends the object and output
    // can be read line by line.
    out << dumped(object) << '\n';
}

}  // namespace orvanta::cli

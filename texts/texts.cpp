// The text catalogue: language choice and lookup by id.
#include "texts/texts.h"

#include <atomic>
#include <cstdlib>
#include <unordered_map>

#include "texts/tables.h"

namespace orvanta::text {
namespace {

// Resolves text ids to wording in the process's language and fills in numbered placeholders.
// Lookups go through an index built once from the tables, while the language is a separate atomic
// read on each say(), so a switch affects the next text without rebuilding anything. The language
// starts as Chinese; languageFromEnvironment() only returns a choice, which takes effect once
// passed to setLanguage().
std::atomic<Language> gLanguage{Language::Chinese};

// The catalogue by id; the first row of an id wins.
using Index = std::unordered_map<std::string_view, const Entry*>;

const Index& index() {
    // Built on the first lookup; C++ makes this initialisation thread-safe, and the map is only
    // read afterwards. It stores pointers to rows, so a table must not return a span over
    // temporary storage.
    static const Index built = [] {
        Index map;
        for (const auto table : tables())
            for (const Entry& e : table)
                map.emplace(e.id, &e);
        return map;
    }();
    return built;
}

// One lookup per text: the log lines of a continuous read look texts up thousands of times a
// second.
const Entry* find(std::string_view id) {
    const auto it = index().find(id);
    return it == index().end() ? nullptr : it->second;
}

std::string_view in(Language language, const Entry& entry) {
    return language == Language::English ? entry.en : entry.zh;
}

}  // namespace

void setLanguage(Language language) {
    // Relaxed order is enough because the flag guards no other data.
    gLanguage.store(language, std::memory_order_relaxed);
}

Language language() {
    return gLanguage.load(std::memory_order_relaxed);
}

std::string_view textIn(Language language, std::string_view id) {
    const Entry* entry = find(id);
    return entry ? in(language, *entry) : std::string_view();
}

std::string say(std::string_view id) {
    const Entry* entry = find(id);
    return entry ? std::string(in(language(), *entry)) : "[" + std::string(id) + "]";
}

std::string say(std::string_view id, std::initializer_list<std::string_view> args) {
    const Entry* entry = find(id);
    if (!entry)
        return "[" + std::string(id) + "]";
    const std::string_view pattern = in(language(), *entry);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char d = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // For d below '1' the subtraction wraps to a huge value, so the digit test below must hold
        // before n is used.
        const auto n = static_cast<std::size_t>(d - '1');
        if (c == '%' && d >= '1' && d <= '9' && n < args.size()) {
            // Inserted text is not scanned again, so a "%1" inside an argument stays literal. Only
            // one digit is read: "%10" becomes the first argument followed by "0".
            out += *(args.begin() + n);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<Language> parseLanguage(std::string_view name) {
    if (name == "zh")
        return Language::Chinese;
    if (name == "en")
        return Language::English;
    return std::nullopt;
}

Language languageFromEnvironment(EnvLookup lookup) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        return std::string_view(value).substr(0, 2) == "en" ? Language::English : Language::Chinese;
    }
    return Language::Chinese;
}

bool hasChinese(std::string_view s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const auto b1 = static_cast<unsigned char>(s[i + 1]);
        // In UTF-8, lead bytes E3 to E9 start U+3000 to U+9FFF; the full-width colon U+FF1A is EF
        // BC 9A and matches the second test.
        if ((b0 >= 0xE3 && b0 <= 0xE9) || (b0 == 0xEF && b1 >= 0xBC && b1 <= 0xBF))
            return true;
    }
    return false;
}

std::vector<Entry> allTexts() {
    std::vector<Entry> all;
    for (const auto table : tables())
        all.insert(all.end(), table.begin(), table.end());
    return all;
}

}  // namespace orvanta::text

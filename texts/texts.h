// The texts the tool says, in Chinese (the default) and English, keyed by stable ids.
//
// Every text a command logs or a refusal shows lives in one catalogue: a row holds its id and
// both languages side by side (link/codec/texts_*.cpp, one table per subsystem). Code names a
// text by its id, never by its Chinese wording, so a text can be reworded in one language without
// touching the other. The language is chosen once for the process (and again when the window's
// menu switches it); lines already written stay as they were.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::text {

enum class Language { Chinese, English };

struct Entry {
    std::string_view id;
    std::string_view zh;  // exact, blanks and punctuation included
    std::string_view en;
};

void setLanguage(Language language);
Language language();

// The text `id` in the process's language. An id missing from the catalogue is a programming
// error (a test checks every id the sources use); it comes back as "[id]" rather than as nothing.
std::string say(std::string_view id);
// The same with "%1", "%2", ... replaced by `args` in order.
std::string say(std::string_view id, std::initializer_list<std::string_view> args);
// The text `id` in `language`, whatever the process's language.
std::string_view textIn(Language language, std::string_view id);

// "zh" or "en"; anything else is not a language.
std::optional<Language> parseLanguage(std::string_view name);

// The language the environment asks for: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; English when it starts with "en", Chinese otherwise
// (C and POSIX included). `lookup` stands in for getenv in tests.
using EnvLookup = const char* (*)(const char*);
Language languageFromEnvironment(EnvLookup lookup = nullptr);

// Whether `s` holds a CJK ideograph or full-width punctuation (UTF-8, U+3000..U+9FFF,
// U+FF00..U+FFEF): what an English text must not.
bool hasChinese(std::string_view s);

// Every row of the catalogue, for tests and the manual page.
std::vector<Entry> allTexts();

}  // namespace orvanta::text

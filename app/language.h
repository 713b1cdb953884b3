// The window's language: chosen at start (command line, then the menu's saved choice, then the
// locale), installed as Qt translators, and handed to the Qt-free layers for their log lines.
#pragma once

#include <optional>

#include "texts/texts.h"

namespace orvanta::app {

// The language of this start: `fromCommandLine` when given, otherwise the one last chosen in the
// menu "语言", otherwise the environment's (English for an English locale, Chinese otherwise).
text::Language startLanguage(std::optional<text::Language> fromCommandLine);

// Keeps `language` as the menu's choice for the next starts.
void saveLanguage(text::Language language);
// The menu's saved choice, if one was made.
std::optional<text::Language> savedLanguage();

// Makes `language` the application's: the window's English texts (or none: the sources are
// Chinese), Qt's own dialogs in Chinese for Chinese, and the language of the log lines. Replaces
// whatever an earlier call installed. Needs the application object.
void useLanguage(text::Language language);
// Whether useLanguage has run in this application.
bool languageInstalled();

}  // namespace orvanta::app

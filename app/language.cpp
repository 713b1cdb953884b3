// Language choice and Qt translators for the window.
#include "app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QList>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

namespace orvanta::app {

namespace {

// Shared by savedLanguage and saveLanguage; with another key, choices already saved would no
// longer be found.
const char* const kLanguageKey = "window/language";

QString settingsPath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Creates the folder when it is missing, so that the settings have somewhere to be written.
    QDir().mkpath(dir);
    return dir + "/window.ini";
}

// The translators belong to the application object and die with it; the QPointer then turns null
// instead of dangling.
QList<QPointer<QTranslator>>& installed() {
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

bool& everInstalled() {
    static bool done = false;
    return done;
}

void install(const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder)) {
        QCoreApplication::installTranslator(translator);
        installed().append(translator);
    } else {
        // A translation that does not load is dropped quietly, and texts it would have covered
        // stay in their source language.
        delete translator;
    }
}

}  // namespace

std::optional<text::Language> savedLanguage() {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    return text::parseLanguage(settings.value(kLanguageKey).toString().toStdString());
}

void saveLanguage(text::Language language) {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    // Written as the same words --lang takes, which text::parseLanguage reads back.
    settings.setValue(kLanguageKey, language == text::Language::English ? "en" : "zh");
    settings.sync();
}

text::Language startLanguage(std::optional<text::Language> fromCommandLine) {
    if (fromCommandLine)
        return *fromCommandLine;
    if (const auto saved = savedLanguage())
        return *saved;
    return text::languageFromEnvironment();
}

// Can be called again to switch. Without an application object it sets the language of our own
// texts and stops there, leaving languageInstalled as it was.
void useLanguage(text::Language language) {
    text::setLanguage(language);
    if (QCoreApplication::instance() == nullptr)
        return;
    everInstalled() = true;
    // The old translators must go before new ones come: Chinese installs none for our own texts,
    // so a remaining English one would go on translating them.
    for (const QPointer<QTranslator>& translator : installed()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed().clear();
    if (language == text::Language::English) {
        // Our own texts; Qt's dialogs speak English without a translation.
        install("orvanta_en", ":/translations");
        return;
    }
    // Chinese: our sources are the texts; Qt's own (dialog buttons, the file dialog, edit menus)
    // come from Qt's translations.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_zh_CN", "qtserialport_zh_CN"})
        install(name, folder);
}

// Stays true once useLanguage has run with an application object, even if no translation file
// could be loaded.
bool languageInstalled() {
    return everInstalled();
}

}  // namespace orvanta::app

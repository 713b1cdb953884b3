// Mnemonics for the menus: a preferred letter per item where one is known, else the first free one.
#include "app/menu_keys.h"

#include <QAction>
#include <QMenu>
#include <QString>

#include <map>
#include <string>

namespace orvanta::app {

namespace {

// The letters the items prefer, so that an item keeps its key in both languages.
const std::map<std::string, QChar> kPreferred = {
    {"N1", u'S'},
    {"N2", u'T'},
    {"LanguageMenu", u'L'},
    {"ReaderMenu", u'R'},
    {"N3", u'A'},
    {"N4", u'X'},
    {"N5", u'V'},
    {"AllPages", u'H'},
    {"LedgerMenu", u'I'},
    {"TagMonitorItem", u'M'},
    {"ProfilesItem", u'P'},
    {"ReaderNone", u'D'},
    {"ReaderTcp", u'N'},
    {"ReaderSim", u'U'},
    {"ReaderSimHf", u'F'},
    {"LanguageChinese", u'C'},
    {"LanguageEnglish", u'E'},
    {"MenuItem1", u'L'},
    {"MenuItem2", u'S'},
    {"N15", u'U'},
    {"N20", u'A'},
    {"N17", u'T'},
    {"N18", u'C'},
    {"N19", u'P'},
};

bool hasMnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return true;
            ++i;
        }
    }
    return false;
}

QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

bool isKey(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// `text` with a mnemonic on `key`: on its first occurrence, else appended in brackets.
QString marked(const QString& text, QChar key) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isKey(text[i]) && text[i].toUpper() == key)
            return text.left(i) + u'&' + text.mid(i);
    // Before a trailing ellipsis, as "保存(&S)..." is written.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u'…'))
        --end;
    return text.left(end) + QStringLiteral("(&%1)").arg(key) + text.mid(end);
}

QChar freeKey(const QAction& action, const QString& used) {
    const QString name =
        action.menu() != nullptr ? action.menu()->objectName() : action.objectName();
    const auto preferred = kPreferred.find(name.toStdString());
    if (preferred != kPreferred.end() && !used.contains(preferred->second))
        return preferred->second;
    // A number in the text first ("风格1", "Style 1"), then its letters.
    for (QChar c : action.text())
        if (c.isDigit() && isKey(c) && !used.contains(c))
            return c;
    for (QChar c : action.text())
        if (isKey(c) && !used.contains(c.toUpper()))
            return c.toUpper();
    for (QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789"))
        if (!used.contains(c))
            return c;
    return {};
}

}  // namespace

void giveMnemonics(QWidget* bar) {
    QString used;
    const QList<QAction*> actions = bar->actions();
    for (const QAction* action : actions)
        if (hasMnemonic(action->text()))
            used += mnemonicOf(action->text());
    for (QAction* action : actions) {
        // A greyed line without a name only informs (a port, "no device found"): no key to
        // choose it by.
        if (action->isSeparator() || action->text().isEmpty() ||
            (!action->isEnabled() && action->menu() == nullptr && action->objectName().isEmpty()))
            continue;
        if (!hasMnemonic(action->text())) {
            const QChar key = freeKey(*action, used);
            if (!key.isNull()) {
                used += key;
                // A menu's title is its action's text: setting it names the menu too.
                action->setText(marked(action->text(), key));
            }
        }
        if (QMenu* sub = action->menu())
            giveMnemonics(sub);
    }
}

}  // namespace orvanta::app

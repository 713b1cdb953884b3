// The window's texts go through Qt Linguist in one context, "Orvanta": Ui::tr("读卡") gives the
// caption in the window's language (the Chinese source itself when Chinese is chosen).
#pragma once

#include <QCoreApplication>
#include <QString>

namespace orvanta::app {

class Ui {
    Q_DECLARE_TR_FUNCTIONS(Orvanta)
};

// `source`, a Chinese text of the window or of a page command's table, in the window's language.
inline QString translated(const QString& source) {
    return Ui::tr(source.toUtf8().constData());
}

// Texts of static tables are marked QT_TRANSLATE_NOOP("Orvanta", "…") and shown through Ui::tr.

}  // namespace orvanta::app

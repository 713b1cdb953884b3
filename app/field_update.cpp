// Field changes by object name, for every kind of control that shows a text.
#include "app/field_update.h"

#include "app/control_index.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/ui_text.h"

namespace orvanta::app {

namespace {

// Captions, titles and list items come in the commands' (Chinese) words and are shown in the
// window's language; edit contents are data and stay as they are.
bool setText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != text)  // a pass that finds the same card repaints nothing
            edit->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(Ui::tr(text.toUtf8()));
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(Ui::tr(text.toUtf8()));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(Ui::tr(text.toUtf8()));
    else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(Ui::tr(text.toUtf8())));
    } else {
        return false;
    }
    return true;
}

}  // namespace

QStringList applyFieldChanges(QWidget& root,
                              const std::vector<std::pair<std::string, std::string>>& fields) {
    QStringList unknown;
    for (const auto& [name, text] : fields) {
        const QString objectName = QString::fromStdString(name);
        QWidget* target = findControl(root, objectName);
        if (target == nullptr || !setText(target, QString::fromStdString(text)))
            unknown.append(objectName);
    }
    return unknown;
}

}  // namespace orvanta::app

// Connecting to the signal by which each kind of control tells that its text changed.
#include "app/control_watch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace orvanta::app {

// The connections end when the control or `context` is destroyed. Calling this twice for one
// control connects it twice, so `changed` would then run twice per change.
bool watchControl(QWidget* control, QObject* context, const std::function<void()>& changed) {
    if (control == nullptr)
        return false;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QObject::connect(edit, &QLineEdit::textChanged, context, changed);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // An editable combo box can send both signals for one edit, so `changed` has to bear being
        // called more than once for the same text.
        QObject::connect(combo, &QComboBox::currentTextChanged, context, changed);
        QObject::connect(combo, &QComboBox::editTextChanged, context, changed);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        QObject::connect(list, &QListWidget::currentItemChanged, context, changed);
        // Catches the current item's text being altered in place, when the current item itself
        // stays the same. It also fires for other items.
        QObject::connect(list, &QListWidget::itemChanged, context, changed);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        QObject::connect(plain, &QPlainTextEdit::textChanged, context, changed);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        QObject::connect(rich, &QTextEdit::textChanged, context, changed);
    } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        QObject::connect(static_cast<QAbstractButton*>(control), &QAbstractButton::toggled, context,
                         changed);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        // Radio boxes added to the group later would go unseen.
        const auto radios = group->findChildren<QRadioButton*>();
        if (radios.isEmpty())
            return false;
        // Moving the choice from one radio button to another toggles both, so `changed` runs for
        // each.
        for (QRadioButton* radio : radios)
            QObject::connect(radio, &QAbstractButton::toggled, context, changed);
    } else {
        // Plain buttons end here too, as do controls of kinds not listed above.
        return false;
    }
    return true;
}

}  // namespace orvanta::app

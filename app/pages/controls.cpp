// Control makers: create, name, fill.
#include "app/pages/controls.h"

namespace orvanta::app {

namespace {
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}
}  // namespace

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text) {
    return named(new QLineEdit(text, parent), name);
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton* makeRadioButton(QWidget* parent, const char* name, const QString& caption,
                              bool checked) {
    auto* button = named(new QRadioButton(caption, parent), name);
    button->setChecked(checked);
    return button;
}

QComboBox* makeDropDownList(QWidget* parent, const char* name, const QStringList& items,
                            int selected) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(false);
    box->addItems(items);
    box->setCurrentIndex(selected < box->count() ? selected : -1);
    return box;
}

QListWidget* makeListBox(QWidget* parent, const char* name, const QStringList& items, int selected,
                         int visibleRows) {
    auto* list = named(new QListWidget(parent), name);
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setCurrentRow(selected < list->count() ? selected : -1);
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 16;
    list->setFixedHeight(rowHeight * visibleRows + 2 * list->frameWidth() + 2);
    return list;
}

QComboBox* makeEditableCombo(QWidget* parent, const char* name, const QStringList& items,
                             const QString& text) {
    auto* box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    box->setEditText(text);
    return box;
}

}  // namespace orvanta::app

// Makers of the controls the pages hold, each with its control name as object name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

namespace orvanta::app {

// Captions and labels are given in Chinese, the window's source language (many come from the
// page commands' tables), and shown in the window's language.

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption);
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text);
// An empty edit for a password: its text masked; once anything is typed, the program is not
// dumped until it ends (copies of the text may stay in freed memory).
QLineEdit* makePasswordEdit(QWidget* parent, const char* name);
// An edit in large print (`pixelSize` pixels) that prints smaller where its text would not fit.
QLineEdit* makeLargeEdit(QWidget* parent, const char* name, const QString& text, int pixelSize);
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption);
QRadioButton* makeRadioButton(QWidget* parent, const char* name, const QString& caption,
                              bool checked = false);
// A drop-down list (not editable) with `items`, item `selected` chosen (-1: none).
QComboBox* makeDropDownList(QWidget* parent, const char* name, const QStringList& items,
                            int selected = 0);
// A list box with `items`, item `selected` chosen (-1: none), `visibleRows` rows high.
QListWidget* makeListBox(QWidget* parent, const char* name, const QStringList& items, int selected,
                         int visibleRows);
// An editable combo box with `items` and the text `text`.
QComboBox* makeEditableCombo(QWidget* parent, const char* name, const QStringList& items,
                             const QString& text);

}  // namespace orvanta::app

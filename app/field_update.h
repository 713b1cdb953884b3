// Applies a command's field changes to the window's controls, found by object name.
#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace orvanta::app {

// Sets each named control's text: an edit's or text box's text, a button's or check box's
// caption, a label's text, a group's title, an editable combo box's text or the item of a list
// with that text. Returns the names that matched no control (or a control without a text).
QStringList applyFieldChanges(QWidget& root,
                              const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace orvanta::app

// Telling when the text a command reads from a control changes.
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

namespace orvanta::app {

// Calls `changed` (in `context`) whenever the text controlText reads from `control` may have
// changed: an edit's or text box's text, a combo box's text, a list's current item, a check or
// radio box's state, the checked radio box of a group. False (nothing connected) for a control
// whose text changes without a signal (a button's caption), or for none.
bool watchControl(QWidget* control, QObject* context, const std::function<void()>& changed);

}  // namespace orvanta::app

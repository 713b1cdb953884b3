// Buttons bound to the command catalogue: a click reads the command's inputs from their controls
// and queues the command; check boxes of continuous modes bound the same way.
//
// Every button the catalogue names (pages::Command::button) that the window holds is bound when
// the window opens, and every continuous-mode check box whose buttons all have commands. A page
// that handles a button's click itself sets the property kOwnClick on it (or registers the
// box's mode itself before the window binds the rest).
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <string>

#include "app/page_host.h"
#include "pages/command.h"

namespace orvanta::app {

// The button property that keeps a button out of the automatic binding.
inline constexpr char kOwnClick[] = "ownClick";

// The text a command input reads from the control `name` under `root`: an edit's or text box's
// text, a combo box's current text, a list box's selected item (empty when none), a button's
// caption, "1" or "0" for a check box or radio button, and for a group box the name of its checked
// radio button. Nothing when there is no such control.
std::optional<std::string> controlText(const QWidget& root, const std::string& name);

// The inputs of `command` as its controls hold them now; an input without a control (or whose
// control the window lacks) takes its fallback.
pages::Inputs readInputs(const QWidget& root, const pages::Command& command);

// The command prepared now: its inputs read from the controls and converted, its frames built for
// reader address `address`. A refused input gives its message instead (nothing to queue).
link::Result<PageJob> prepareCommand(const QWidget& root, const pages::Command& command,
                                     const std::string& address);

// The same as one job: a refused input becomes a job that only reports the refusal (BadInput,
// nothing sent); for the passes of continuous modes, whose refusal stops the mode.
PageJob commandJob(const QWidget& root, const pages::Command& command, const std::string& address);

// Binds the buttons and continuous modes under `root` (see above). Returns how many buttons were
// bound.
int bindCatalogue(QWidget& root, PageHost& host);

}  // namespace orvanta::app

// Reading command inputs from controls by name, and binding buttons and modes to the catalogue.
#include "app/command_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "app/control_index.h"
#include "link/qt/continuous_mode.h"

namespace orvanta::app {

// Each kind of control is read by the cast that fits it, and a name that finds `root` itself
// counts as no control, although findControl can return it. An empty text is still a result:
// callers tell it apart from nothing.
std::optional<std::string> controlText(const QWidget& root, const std::string& name) {
    const QWidget* w = findControl(root, QString::fromStdString(name));
    if (w == nullptr || w == &root)
        return std::nullopt;
    QString text;
    // The casts run from the particular to the general. Check and radio boxes are QAbstractButtons
    // too, so their test must stay ahead of the plain button's, or their caption would be read
    // instead of their state.
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        text = edit->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    else if (const auto* list = qobject_cast<const QListWidget*>(w))
        text = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        text = plain->toPlainText();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        text = rich->toPlainText();
    else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        text = static_cast<const QAbstractButton*>(w)->isChecked() ? "1" : "0";
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        // With no radio button checked the text stays empty, which is still a result and not a
        // missing control.
        for (const QRadioButton* radio : group->findChildren<QRadioButton*>())
            if (radio->isChecked())
                text = radio->objectName();
    } else {
        return std::nullopt;
    }
    return text.toStdString();
}

pages::Inputs readInputs(const QWidget& root, const pages::Command& command) {
    pages::Inputs inputs;
    for (const pages::Input& input : command.inputs) {
        // The fallback stands in for a missing control, not for an empty one: an edit the user has
        // cleared gives an empty text even when the input has a fallback.
        const auto text = input.control.empty() ? std::nullopt : controlText(root, input.control);
        inputs.emplace(input.name, text ? *text : input.fallback);
    }
    return inputs;
}

// Needs `command.prepare` to be set; bindCatalogue passes over commands without it before
// connecting their buttons.
link::Result<PageJob> prepareCommand(const QWidget& root, const pages::Command& command,
                                     const std::string& address) {
    auto job = command.prepare(readInputs(root, command), address);
    if (!job)
        return link::Error{job.error()};
    return PageJob(std::move(*job));
}

PageJob commandJob(const QWidget& root, const pages::Command& command, const std::string& address) {
    auto job = prepareCommand(root, command, address);
    if (job)
        return std::move(*job);
    // The message is copied into the job, because `job` is gone by the time the job runs.
    return [message = job.error()](pages::Context&) { return link::Outcome::badInput(message); };
}

// The handlers keep references to `root` and `host`, so both must outlive the bound controls. Call
// it once per window: a second call would connect each button again, and one click would then
// queue its command twice.
int bindCatalogue(QWidget& root, PageHost& host) {
    int bound = 0;
    for (const pages::Command& command : pages::catalogue()) {
        if (command.button.empty() || !command.prepare)
            continue;
        auto* button = root.findChild<QAbstractButton*>(QString::fromStdString(command.button));
        // A button without the property gives an invalid QVariant, which reads as false, so it is
        // bound.
        if (button == nullptr || button->property(kOwnClick).toBool())
            continue;
        const pages::Command* entry = &command;  // the catalogue lives as long as the program
        // Inputs are converted at the click: a refusal is shown at once and nothing is queued.
        QObject::connect(button, &QAbstractButton::clicked, button, [&root, &host, entry] {
            // The address is asked for at the click, so a reader chosen after the binding is the
            // one used.
            auto job = prepareCommand(root, *entry, host.address());
            if (job)
                host.submit(std::move(*job));
            else
                host.showOutcome(link::Outcome::badInput(job.error()));
        });
        ++bound;
    }
    for (const link::ModeRow& row : link::continuousModes()) {
        auto* box = root.findChild<QCheckBox*>(QString::fromStdString(row.checkBox));
        if (box == nullptr || box->property(kOwnClick).toBool())
            continue;
        // A mode without passes starts as false; the loop below would otherwise leave it true and
        // bind a box with nothing to run.
        bool allBound = !row.passes.empty();
        for (const std::string& pass : row.passes)
            allBound = allBound && pages::findButton(pass) != nullptr;
        if (!allBound)
            continue;
        // The names of the controls the passes read, handed to the host with the mode; a control
        // read by two passes is listed twice.
        std::vector<std::string> reads;
        for (const std::string& pass : row.passes)
            for (const pages::Input& input : pages::findButton(pass)->inputs)
                if (!input.control.empty())
                    reads.push_back(input.control);
        host.addContinuousMode(
            box,
            [&root, &host](const std::string& button) -> PageJob {
                // Looked up and prepared at each call, so a pass takes the inputs as they are at
                // that moment. An unknown button gives an empty job.
                const pages::Command* command = pages::findButton(button);
                return command ? commandJob(root, *command, host.address()) : PageJob{};
            },
            std::move(reads));
    }
    return bound;
}

}  // namespace orvanta::app

// The debug terminal's group: its controls, and the send box's files.
#include "app/pages/terminal_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>

#include <memory>

#include "app/pages/controls.h"
#include "app/save_file.h"
#include "app/ui_text.h"
#include "link/qt/serial_port.h"
#include "pages/terminal.h"

namespace orvanta::app {

namespace {

// Builds the debug terminal's send group and moves the send box's text to and from files. The
// constructor lays out the box, its buttons and the settings, and connects loading, saving and
// clearing; it connects no click for `Button3`. A click on load or save runs a dialog through
// `chosenFile`, passes the path to `loadFrom` or `saveTo`, and hands an error's text to the host.
// `memo1_` is the state they share, and its text crosses to the `pages` functions and back as
// UTF-8.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one file a dialog handed back, or nothing when the operator cancelled.
QString chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // The check keeps `front()` off an empty list; the callers take an empty string as a cancel
    // and do nothing.
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

// `group` becomes the parent of this object, so Qt deletes the two together. `host` is kept as a
// reference and has to outlive them.
TerminalGroup::TerminalGroup(QGroupBox* group, PageHost& host)
    : QObject(group), host_(host), group_(group) {
    // The send box; below it the four buttons; then the path, the period and automatic sending.
    auto* grid = new QGridLayout(group);
    memo1_ = new QPlainTextEdit(qText(pages::kDefaultSendText), group);
    memo1_->setObjectName("Memo1");
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setMinimumHeight(64);
    grid->addWidget(memo1_, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeButton(group, "Button3", Ui::tr("发送数据")));
    QPushButton* button6 = makeButton(group, "Button6", Ui::tr("载入数据"));
    QPushButton* button5 = makeButton(group, "Button5", Ui::tr("另存为"));
    QPushButton* button7 = makeButton(group, "Button7", Ui::tr("清空发送框"));
    // The loop's order is the order on screen: after `Button3` come load, save and clear.
    for (QPushButton* b : {button6, button5, button7})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 0);

    auto* settings = new QHBoxLayout;
    auto* paths = new QGroupBox(group);
    paths->setObjectName("GroupBox40");
    auto* pathRow = new QHBoxLayout(paths);
    pathRow->setContentsMargins(6, 2, 6, 2);
    // The two paths exclude each other, and the serial one starts checked, so one path is chosen
    // from the start.
    auto* exclusive = new QButtonGroup(paths);
    for (QRadioButton* b : {makeRadioButton(paths, "RadioButton37", Ui::tr("串口发送"), true),
                            makeRadioButton(paths, "RadioButton38", Ui::tr("USB发送"))}) {
        exclusive->addButton(b);
        pathRow->addWidget(b);
    }
    settings->addWidget(paths);
    settings->addSpacing(8);
    settings->addWidget(makeLabel(group, "Edit6Label", Ui::tr("周期：")));
    QLineEdit* period = makeEdit(group, "Edit6", qText(pages::kDefaultSendPeriod));
    period->setMaximumWidth(70);
    settings->addWidget(period);
    settings->addWidget(makeLabel(group, "Edit6Unit", Ui::tr("毫秒      ")));
    settings->addSpacing(8);
    QCheckBox* automatic = makeCheckBox(group, "CheckBox3", Ui::tr("自动发送"));
    settings->addWidget(automatic);
    settings->addStretch(1);
    grid->addLayout(settings, 2, 0);

    // Sending on to a port whose device went away would only repeat that it is gone.
    QRadioButton* serialPath = paths->findChild<QRadioButton*>("RadioButton37");
    // The check box is the connection's context, so the connection ends with it. While
    // `RadioButton38` is the chosen path, a lost serial port leaves automatic sending on.
    connect(&host_.serialPort(), &link::SerialPort::portLost, automatic, [automatic, serialPath] {
        if (serialPath->isChecked())
            automatic->setChecked(false);
    });

    connect(button6, &QPushButton::clicked, this, &TerminalGroup::Button6Click);
    connect(button5, &QPushButton::clicked, this, &TerminalGroup::Button5Click);
    // Clearing needs no handler of its own; `clear` also drops the box's undo history.
    connect(button7, &QPushButton::clicked, memo1_, &QPlainTextEdit::clear);
}

// Gives the number of lines now in the box. Both error returns come before the box is touched,
// which is what keeps its old text after a failure.
link::Result<int> TerminalGroup::loadFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return link::Error{
            QString(Ui::tr("无法载入文件 %1：%2")).arg(path, file.errorString()).toStdString()};
    const QByteArray contents = file.readAll();
    // `readAll` returns whatever it got and reports no failure itself. Without this check a read
    // that broke off would replace the box with part of the file.
    if (file.error() != QFileDevice::NoError)
        return link::Error{
            QString(Ui::tr("无法载入文件 %1：%2")).arg(path, file.errorString()).toStdString()};
    memo1_->setPlainText(qText(pages::sendBoxFromFile(contents.toStdString())));
    // Counts the box's text blocks: "a" and "b" on two lines give 2, and an empty box still gives
    // 1, so a success is never 0.
    return memo1_->blockCount();
}

// `toPlainText` joins the lines with a bare LF; `sendBoxFileText` makes the file's form of them
// before anything is written. The result of `saveWhole` goes back unchanged.
link::Result<qint64> TerminalGroup::saveTo(const QString& path) {
    return saveWhole(path, pages::sendBoxFileText(memo1_->toPlainText().toStdString()));
}

// The dialog has `group_` as its parent, yet the caller may delete it earlier, as `Button6Click`
// does: a deleted child leaves its parent's list, so it is not deleted twice.
QFileDialog* TerminalGroup::makeLoadDialog() {
    auto* dialog = new QFileDialog(group_, qText(pages::kLoadTitle));
    dialog->setObjectName("OpenDialog1");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

QFileDialog* TerminalGroup::makeSaveDialog() {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument.
    return app::makeSaveDialog(group_);
}

void TerminalGroup::Button6Click() {
    const std::unique_ptr<QFileDialog> dialog(makeLoadDialog());
    const QString path = chosenFile(*dialog);
    if (path.isEmpty())
        return;
    // Success is silent; the line count is not used here.
    if (const auto loaded = loadFrom(path); !loaded)
        host_.showError(QString::fromStdString(loaded.error()));
}

void TerminalGroup::Button5Click() {
    const std::unique_ptr<QFileDialog> dialog(makeSaveDialog());
    const QString path = chosenFile(*dialog);
    if (path.isEmpty())
        return;
    if (const auto saved = saveTo(path); !saved)
        host_.showError(QString::fromStdString(saved.error()));
}

}  // namespace orvanta::app

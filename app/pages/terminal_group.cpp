// The debug terminal's group: its controls, and the send box's files.
#include "app/pages/terminal_group.h"

#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>

#include <memory>

#include "app/pages/controls.h"
#include "app/save_file.h"
#include "pages/terminal.h"

namespace orvanta::app {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The one file a dialog handed back, or nothing when the operator cancelled.
QString chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

}  // namespace

TerminalGroup::TerminalGroup(QGroupBox* group, PageHost& host)
    : QObject(group), host_(host), group_(group) {
    auto* grid = new QGridLayout(group);
    memo1_ = new QPlainTextEdit(qText(pages::kDefaultSendText), group);
    memo1_->setObjectName("Memo1");
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setMinimumHeight(80);
    grid->addWidget(memo1_, 0, 0, 1, 6);

    auto* paths = new QGroupBox(group);
    paths->setObjectName("GroupBox40");
    auto* pathRow = new QHBoxLayout(paths);
    auto* exclusive = new QButtonGroup(paths);
    for (QRadioButton* b : {makeRadioButton(paths, "RadioButton37", "串口发送", true),
                            makeRadioButton(paths, "RadioButton38", "USB发送")}) {
        exclusive->addButton(b);
        pathRow->addWidget(b);
    }
    grid->addWidget(paths, 1, 0, 2, 1);

    grid->addWidget(makeButton(group, "Button3", "发送数据"), 1, 1);
    QPushButton* button6 = makeButton(group, "Button6", "载入数据");
    QPushButton* button5 = makeButton(group, "Button5", "另存为");
    QPushButton* button7 = makeButton(group, "Button7", "清空发送框");
    grid->addWidget(button6, 1, 2);
    grid->addWidget(button5, 1, 3);
    grid->addWidget(button7, 1, 4);
    grid->addWidget(makeLabel(group, "Edit6Label", "周期："), 2, 1);
    grid->addWidget(makeEdit(group, "Edit6", qText(pages::kDefaultSendPeriod)), 2, 2);
    grid->addWidget(makeLabel(group, "Edit6Unit", "毫秒      "), 2, 3);
    grid->addWidget(makeCheckBox(group, "CheckBox3", "自动发送"), 2, 4);
    grid->setColumnStretch(5, 1);

    connect(button6, &QPushButton::clicked, this, &TerminalGroup::Button6Click);
    connect(button5, &QPushButton::clicked, this, &TerminalGroup::Button5Click);
    connect(button7, &QPushButton::clicked, memo1_, &QPlainTextEdit::clear);
}

link::Result<int> TerminalGroup::loadFrom(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return link::Error{
            QString("无法载入文件 %1：%2").arg(path, file.errorString()).toStdString()};
    const QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return link::Error{
            QString("无法载入文件 %1：%2").arg(path, file.errorString()).toStdString()};
    memo1_->setPlainText(qText(pages::sendBoxFromFile(contents.toStdString())));
    return memo1_->blockCount();
}

link::Result<qint64> TerminalGroup::saveTo(const QString& path) {
    return saveWhole(path, pages::sendBoxFileText(memo1_->toPlainText().toStdString()));
}

QFileDialog* TerminalGroup::makeLoadDialog() {
    auto* dialog = new QFileDialog(group_, qText(pages::kLoadTitle));
    dialog->setObjectName("OpenDialog1");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;
}

QFileDialog* TerminalGroup::makeSaveDialog() {
    return app::makeSaveDialog(group_);
}

void TerminalGroup::Button6Click() {
    const std::unique_ptr<QFileDialog> dialog(makeLoadDialog());
    const QString path = chosenFile(*dialog);
    if (path.isEmpty())
        return;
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

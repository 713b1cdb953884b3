// The save dialog and the whole-or-nothing file write.
#include "app/save_file.h"
#include "app/ui_text.h"

#include <QFileDialog>
#include <QSaveFile>

namespace orvanta::app {

QFileDialog* makeSaveDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent, Ui::tr("保存接收数据！"));
    dialog->setObjectName("SaveDialog1");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: the name comes back exactly as typed, with no extension added.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(Ui::tr("文本文件(.txt) (*.txt)"));
    return dialog;
}

link::Result<qint64> saveWhole(const QString& path, std::string_view contents) {
    QSaveFile file(path);
    const auto failure = [&path](const QString& reason) {
        return link::Error{QString(Ui::tr("无法保存文件 %1：%2")).arg(path, reason).toStdString()};
    };
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    const auto size = static_cast<qint64>(contents.size());
    const qint64 written = file.write(contents.data(), size);
    if (written != size) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return written;
}

}  // namespace orvanta::app

// The save dialog and the whole-or-nothing file write.
#include "app/save_file.h"
#include "app/ui_text.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

namespace {

link::Error saveFailure(const QString& path, const QString& reason) {
    // Named by its context: lupdate loses Ui's inside this unnamed namespace.
    const QString text = QCoreApplication::translate("Orvanta", "无法保存文件 %1：%2");
    return link::Error{text.arg(path, reason).toStdString()};
}

// A file's failure in words: Qt's own, or where it has none (a full disk found at commit), the
// system's, read at once.
QString reasonOf(const QSaveFile& file) {
    const int cause = errno;
    const QString said = file.errorString();
    if (cause != 0 && (said.isEmpty() || said == "Unknown error"))
        return QString::fromLocal8Bit(std::strerror(cause));
    return said;
}

}  // namespace

link::Result<qint64> saveWhole(const QString& path, std::string_view contents) {
    QSaveFile file(path);
    const auto failure = [&path](const QString& reason) { return saveFailure(path, reason); };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(reasonOf(file));
    const auto size = static_cast<qint64>(contents.size());
    const qint64 written = file.write(contents.data(), size);
    if (written != size) {
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(reasonOf(file));
    return written;
}

link::Result<bool> savePng(const QString& path, const QImage& image) {
    // Encoded first, then written as any file is: the write's failure (a full disk) is the
    // file's to name, not the encoder's.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return saveFailure(path, "PNG");
    const auto saved =
        saveWhole(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!saved)
        return link::Error{saved.error()};
    return true;
}

}  // namespace orvanta::app

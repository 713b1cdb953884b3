// The log pane: batched appends, the bound on its lines, the popup menu, saving as RTF.
#include "app/log_pane.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

#include "app/rtf_writer.h"
#include "app/save_file.h"

namespace orvanta::app {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent), popup_(new QMenu(this)) {
    setObjectName("RichEdit1");
    QFont f = font();
    f.setPointSize(kPointSize);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    popup_->setObjectName("PopupMenu1");
    const auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    add("MenuItem1", "清空", &LogPane::clearAll);
    add("MenuItem2", "保存", &LogPane::saveWithDialog);
    popup_->addSeparator();
    add("N15", "撤消", &QPlainTextEdit::undo);
    add("N20", "全选", &QPlainTextEdit::selectAll);
    popup_->addSeparator();
    add("N17", "剪切", &QPlainTextEdit::cut);
    add("N18", "复制", &QPlainTextEdit::copy);
    add("N19", "粘贴...", &QPlainTextEdit::paste);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(viewport()->mapToGlobal(at)); });

    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushMs);
    connect(&flushTimer_, &QTimer::timeout, this, &LogPane::flush);
}

void LogPane::appendEntry(std::string_view entry) {
    QStringList lines;
    for (const std::string& line : link::logLines(entry))
        lines.append(QString::fromStdString(line));
    appendLines(lines);
}

void LogPane::appendEntries(const link::Log& entries) {
    QStringList lines;
    for (const std::string& entry : entries)
        for (const std::string& line : link::logLines(entry))
            lines.append(QString::fromStdString(line));
    appendLines(lines);
}

void LogPane::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    pending_.append(lines);
    // Lines beyond the bound would be dropped on arrival anyway.
    if (pending_.size() > kMaxLines)
        pending_.erase(pending_.begin(), pending_.begin() + (pending_.size() - kMaxLines));
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void LogPane::flush() {
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    QString text = pending_.join(QChar('\n'));
    pending_.clear();
    // appendPlainText starts no new line in an empty document, so a pane whose only line is an
    // empty one needs the break written out.
    if (blankStart_ && document()->isEmpty())
        text.prepend(QChar('\n'));
    appendPlainText(text);
    blankStart_ = document()->isEmpty();
    trimOldest();
    // The program's lines are not the operator's edits: "撤消" never takes them back, and the
    // undo history does not grow with a long run.
    document()->clearUndoRedoStacks();
    if (atBottom)
        bar->setValue(bar->maximum());
}

void LogPane::trimOldest() {
    const int excess = document()->blockCount() - kMaxLines;
    if (excess <= 0)
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
}

void LogPane::clearAll() {
    pending_.clear();
    flushTimer_.stop();
    clear();
    blankStart_ = false;
}

link::Result<qint64> LogPane::saveTo(const QString& path) {
    flush();
    return saveWhole(path, plainTextToRtf(toPlainText().toStdU16String(), kPointSize));
}

QFileDialog* LogPane::makeSaveDialog() {
    return app::makeSaveDialog(this);
}

void LogPane::saveWithDialog() {
    const std::unique_ptr<QFileDialog> dialog(makeSaveDialog());
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return;
    const auto saved = saveTo(chosen.front());
    if (!saved)
        QMessageBox::critical(this, "RFID", QString::fromStdString(saved.error()));
}

}  // namespace orvanta::app

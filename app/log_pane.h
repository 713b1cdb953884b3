// The log pane `RichEdit1`: the program appends lines in batches; the operator may edit and save.
#pragma once

#include <QMenu>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <string>
#include <string_view>

#include "link/codec/log_text.h"
#include "link/codec/result.h"

class QFileDialog;

namespace orvanta::app {

class LogPane : public QPlainTextEdit {
    Q_OBJECT
public:
    // The newest lines kept; older ones are dropped so that a long continuous run never fills
    // the pane or slows the window.
    static constexpr int kMaxLines = 100000;
    // Appended lines reach the pane at most this often, in one batch.
    static constexpr int kFlushMs = 40;
    // The font size of the pane, in points.
    static constexpr int kPointSize = 10;

    explicit LogPane(QWidget* parent = nullptr);

    // Appends one log entry as lines (`link::logLines`: line breaks inside it start new lines).
    void appendEntry(std::string_view entry);
    void appendEntries(const link::Log& entries);
    void appendLines(const QStringList& lines);

    // Shows the lines appended since the last batch now (the batch timer does this by itself).
    void flush();

    // The popup menu `PopupMenu1`.
    QMenu* popupMenu() const { return popup_; }

    // Writes the pane's text as RTF to `path`, exactly that name, through a temporary file that
    // replaces the old one only when whole. Returns the bytes written; the error gives the reason
    // (an existing file is then unchanged).
    link::Result<qint64> saveTo(const QString& path);

    // The save dialog "保存接收数据！" as the popup's "保存" opens it.
    QFileDialog* makeSaveDialog();

public slots:
    // "清空": removes all text, including lines not yet shown.
    void clearAll();
    // "保存": asks for a file name and saves; a failure shows its reason in an error box.
    void saveWithDialog();

private:
    void trimOldest();

    QMenu* popup_;
    QStringList pending_;
    bool blankStart_ = false;  // the document's only line is an empty one
    QTimer flushTimer_;
};

}  // namespace orvanta::app

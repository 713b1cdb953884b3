// The log pane `RichEdit1`: the program appends lines in batches; the operator selects, copies
// and saves them. It follows the newest line unless the operator has scrolled up; then it stays
// where it is and a button at its foot says that new lines arrive.
#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <string>
#include <string_view>

#include "app/log_view.h"
#include "link/codec/log_text.h"
#include "link/codec/result.h"

class QFileDialog;

namespace orvanta::app {

class LogPane : public LogView {
    Q_OBJECT
public:
    // The newest lines kept; older ones are dropped so that a long continuous run never fills
    // the pane or slows the window.
    static constexpr int kMaxLines = 100000;
    // Appended lines reach the pane at most this often, in one batch: a line after a quiet spell
    // shows at once, a stream ten times a second (each repaint draws the lines in view).
    static constexpr int kFlushMs = 100;
    // Lines shown in one go at most: a larger batch is shown over several turns of the event
    // loop, so the window never stops answering for a frame.
    static constexpr int kFlushLines = 1000;
    // The font size of the pane, in points.
    static constexpr int kPointSize = 10;

    explicit LogPane(QWidget* parent = nullptr);

    // Appends one log entry as lines (`link::logLines`: line breaks inside it start new lines).
    void appendEntry(std::string_view entry);
    void appendEntries(const link::Log& entries);
    void appendLines(const QStringList& lines);

    // Shows the lines appended since the last batch now, all of them, even where the oldest lines
    // in view then go (the batch timer does this by itself, kFlushLines at a time, and keeps the
    // lines in view while the operator reads older lines).
    void flush();

    // Lines appended and not yet shown.
    int pendingLines() const { return static_cast<int>(pending_.size()); }

    // Whether the pane keeps the newest line in view (the operator has not scrolled up).
    bool followsNewest() const { return follow_; }
    // Scrolls to the newest line and follows it again (the button does this).
    void showNewest();
    // The button "↓ 新增 N 行" shown while the operator looks at older lines and new ones arrive.
    QPushButton* newLinesButton() const { return newLines_; }

    // Lines appended since the pane was made ("清空" does not reset it).
    quint64 linesShown() const { return linesShown_; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows up to kFlushLines of the pending lines; the timer brings the rest. Unless `all`, the
    // lines in view stay while the operator reads older lines (new ones then wait).
    void showBatch(bool all);
    void onScrolled();
    void placeNewLinesButton();

    QMenu* popup_;
    QPushButton* newLines_;
    QStringList pending_;
    quint64 unseen_ = 0;      // lines appended since the operator scrolled up
    bool follow_ = true;      // keep the newest line in view
    bool appending_ = false;  // scroll changes are the program's, not the operator's
    quint64 linesShown_ = 0;
    QTimer flushTimer_;
    QElapsedTimer sinceShown_;  // since the last batch was shown
};

}  // namespace orvanta::app

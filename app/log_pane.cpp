// The log pane: batched appends, the bound on its lines, following the newest, the popup menu,
// saving as RTF.
#include "app/log_pane.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>

#include <memory>

#include "app/menu_keys.h"
#include "app/rtf_writer.h"
#include "app/save_file.h"
#include "app/ui_text.h"

namespace orvanta::app {

LogPane::LogPane(QWidget* parent)
    : LogView(parent), popup_(new QMenu(this)), newLines_(new QPushButton(this)) {
    setObjectName("RichEdit1");
    setAccessibleName(Ui::tr("日志"));
    QFont f = font();
    f.setPointSize(kPointSize);
    setFont(f);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A record: the keyboard selects and copies but never edits it, and Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);

    popup_->setObjectName("PopupMenu1");
    const auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(name);
        if (slot != nullptr)
            connect(a, &QAction::triggered, this, slot);
        else
            a->setEnabled(false);  // the items that would edit the record stay, greyed
        return a;
    };
    using Slot = void (LogPane::*)();
    // Ctrl+L clears the pane from anywhere in the window; Ctrl+A and Ctrl+C act in the pane.
    const auto withKey = [this](QAction* action, const QKeySequence& key,
                                Qt::ShortcutContext where) {
        action->setShortcut(key);
        action->setShortcutContext(where);
        addAction(action);
    };
    withKey(add("MenuItem1", Ui::tr("清空"), Slot{&LogPane::clearAll}),
            QKeySequence(Qt::CTRL | Qt::Key_L), Qt::WindowShortcut);
    add("MenuItem2", Ui::tr("保存"), Slot{&LogPane::saveWithDialog});
    popup_->addSeparator();
    add("N15", Ui::tr("撤消"), Slot{});
    withKey(add("N20", Ui::tr("全选"), Slot{&LogPane::selectAll}), QKeySequence::SelectAll,
            Qt::WidgetShortcut);
    popup_->addSeparator();
    add("N17", Ui::tr("剪切"), Slot{});
    withKey(add("N18", Ui::tr("复制"), Slot{&LogPane::copy}), QKeySequence::Copy,
            Qt::WidgetShortcut);
    add("N19", Ui::tr("粘贴..."), Slot{});
    giveMnemonics(popup_);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(viewport()->mapToGlobal(at)); });

    newLines_->setObjectName("NewLines");
    newLines_->setCursor(Qt::PointingHandCursor);
    newLines_->setFocusPolicy(Qt::NoFocus);
    newLines_->hide();
    connect(newLines_, &QPushButton::clicked, this, &LogPane::showNewest);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &LogPane::onScrolled);
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (!appending_ && follow_)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });

    flushTimer_.setSingleShot(true);
    sinceShown_.start();
    connect(&flushTimer_, &QTimer::timeout, this, [this] { showBatch(false); });
}

namespace {

// The lines of one log entry (`link::logLineViews`) appended to `lines`.
void addLinesOf(QStringList& lines, std::string_view entry) {
    for (const std::string_view line : link::logLineViews(entry))
        lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace

void LogPane::appendEntry(std::string_view entry) {
    QStringList lines;
    addLinesOf(lines, entry);
    appendLines(lines);
}

void LogPane::appendEntries(const link::Log& entries) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(entries.size() * 2));
    for (const std::string& entry : entries)
        addLinesOf(lines, entry);
    appendLines(lines);
}

void LogPane::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    linesShown_ += static_cast<quint64>(lines.size());
    if (!follow_)
        unseen_ += static_cast<quint64>(lines.size());
    pending_.append(lines);
    // Lines beyond the bound would be dropped on arrival anyway.
    if (pending_.size() > kMaxLines)
        pending_.erase(pending_.begin(), pending_.begin() + (pending_.size() - kMaxLines));
    // A line after a quiet spell shows on this turn of the event loop; lines that follow it
    // closely wait for the batch, so a fast stream repaints the pane at most every kFlushMs.
    if (!flushTimer_.isActive())
        flushTimer_.start(static_cast<int>(std::max<qint64>(0, kFlushMs - sinceShown_.elapsed())));
}

void LogPane::flush() {
    while (!pending_.isEmpty())
        showBatch(true);
    flushTimer_.stop();
}

void LogPane::showBatch(bool all) {
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    qsizetype take = std::min<qsizetype>(pending_.size(), kFlushLines);
    sinceShown_.restart();
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    if (!follow_) {
        // While the operator reads older lines, only lines above the first one in view (the
        // scroll bar's value) make room for new ones: the lines in view stay, and what does not
        // fit waits (the newest kMaxLines of it) until the operator comes back to the newest.
        if (!all)
            take = std::min<qsizetype>(take, std::max(0, kMaxLines - lineCount() + top));
        newLines_->setText(Ui::tr("↓ 新增 %1 行").arg(unseen_));
        newLines_->adjustSize();
        placeNewLinesButton();
        newLines_->show();
    }
    if (take == 0)
        return;
    appending_ = true;
    const int dropped = addLines(pending_.cbegin(), pending_.cbegin() + take, kMaxLines);
    pending_.erase(pending_.begin(), pending_.begin() + take);
    if (!pending_.isEmpty())
        flushTimer_.start(0);  // the rest on the next turn, after what else waits
    bar->setValue(follow_ ? bar->maximum() : std::max(0, top - dropped));
    appending_ = false;
}

void LogPane::onScrolled() {
    if (appending_)
        return;
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    if (atEnd == follow_)
        return;
    follow_ = atEnd;
    unseen_ = 0;
    if (follow_) {
        newLines_->hide();
        if (!pending_.isEmpty())
            flushTimer_.start(0);  // what waited while the operator read older lines
    }
}

void LogPane::showNewest() {
    follow_ = true;
    unseen_ = 0;
    newLines_->hide();
    flush();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogPane::placeNewLinesButton() {
    const QRect area = viewport()->geometry();
    const QSize size = newLines_->sizeHint();
    newLines_->setGeometry(area.right() - size.width() - 4, area.bottom() - size.height() - 4,
                           size.width(), size.height());
    newLines_->raise();
}

void LogPane::resizeEvent(QResizeEvent* event) {
    LogView::resizeEvent(event);
    placeNewLinesButton();
}

void LogPane::clearAll() {
    pending_.clear();
    flushTimer_.stop();
    clearLines();
    showNewest();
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

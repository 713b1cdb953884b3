// The log pane: batched appends, the bound on its lines, the popup menu, saving as RTF.
#include "app/log_pane.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include <memory>

#include "app/rtf_writer.h"
#include "app/save_file.h"
#include "app/ui_text.h"

namespace orvanta::app {

namespace {

// Qt's raster engine fills a band up to this height on the GUI thread; a taller fill is cut in
// pieces for its thread pool, which then wakes several times on every repaint of the pane.
constexpr int kBand = 64;

// The pane's vertical scroll bar, drawn band by band for the same reason.
class BandedScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        if (isSliderDown()) {
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
            option.state |= QStyle::State_Sunken;
        }
        QPainter painter(this);
        for (int y = 0; y < height(); y += kBand) {
            painter.setClipRect(0, y, width(), kBand);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        }
    }
};

}  // namespace

LogPane::LogPane(QWidget* parent)
    : QPlainTextEdit(parent), popup_(new QMenu(this)), newLines_(new QPushButton(this)) {
    setObjectName("RichEdit1");
    QFont f = font();
    f.setPointSize(kPointSize);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A bound on the document's lines turns its undo history off, which would otherwise keep
    // every line ever shown, and lets it free the text of the lines it drops. showBatch drops the
    // oldest lines itself before the document would (see dropOldest).
    setMaximumBlockCount(kMaxLines);
    // paintEvent fills the background itself.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A record: the keyboard selects and copies but never edits it, and Tab passes it by.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::ClickFocus);

    popup_->setObjectName("PopupMenu1");
    const auto add = [this](const char* name, const QString& text, auto slot) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    add("MenuItem1", Ui::tr("清空"), &LogPane::clearAll);
    add("MenuItem2", Ui::tr("保存"), &LogPane::saveWithDialog);
    popup_->addSeparator();
    add("N15", Ui::tr("撤消"), &QPlainTextEdit::undo);
    add("N20", Ui::tr("全选"), &QPlainTextEdit::selectAll);
    popup_->addSeparator();
    add("N17", Ui::tr("剪切"), &QPlainTextEdit::cut);
    add("N18", Ui::tr("复制"), &QPlainTextEdit::copy);
    add("N19", Ui::tr("粘贴..."), &QPlainTextEdit::paste);
    // The items that would edit the record stay in their places, greyed.
    for (const char* editing : {"N15", "N17", "N19"})
        popup_->findChild<QAction*>(editing)->setEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(viewport()->mapToGlobal(at)); });

    newLines_->setObjectName("NewLines");
    newLines_->setCursor(Qt::PointingHandCursor);
    newLines_->setFocusPolicy(Qt::NoFocus);
    newLines_->hide();
    connect(newLines_, &QPushButton::clicked, this, &LogPane::showNewest);
    setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
    // A scroll bar that paints its own background spares the window, the group and the frame
    // below it a repaint each time a batch moves it.
    for (QScrollBar* scroll : {verticalScrollBar(), horizontalScrollBar()})
        scroll->setAutoFillBackground(true);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &LogPane::onScrolled);
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (!appending_ && follow_)
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });

    flushTimer_.setSingleShot(true);
    sinceShown_.start();
    connect(&flushTimer_, &QTimer::timeout, this, &LogPane::showBatch);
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
    linesShown_ += static_cast<quint64>(lines.size());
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
        showBatch();
    flushTimer_.stop();
}

void LogPane::showBatch() {
    flushTimer_.stop();
    if (pending_.isEmpty())
        return;
    const qsizetype take = std::min<qsizetype>(pending_.size(), kFlushLines);
    QString text = QStringList(pending_.mid(0, take)).join(QChar('\n'));
    pending_.erase(pending_.begin(), pending_.begin() + take);
    if (!pending_.isEmpty())
        flushTimer_.start(0);  // the rest on the next turn, after what else waits

    sinceShown_.restart();
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const bool wasEmpty = document()->isEmpty();
    const int before = document()->blockCount();
    // appendPlainText starts no new line in an empty document, so a pane whose only line is an
    // empty one needs the break written out.
    if (blankStart_ && wasEmpty)
        text.prepend(QChar('\n'));
    appending_ = true;
    // Unbounded while the batch goes in, so that only dropOldest drops lines.
    document()->setMaximumBlockCount(0);
    appendPlainText(text);
    dropOldest();
    document()->setMaximumBlockCount(kMaxLines);
    blankStart_ = document()->isEmpty();
    if (follow_) {
        bar->setValue(bar->maximum());
    } else {
        // The lines in view stay in view while the oldest ones go (the first line in view is the
        // scroll bar's value).
        const int dropped = wasEmpty ? 0 : int(before + take - document()->blockCount());
        bar->setValue(std::max(0, top - dropped));
        unseen_ += static_cast<quint64>(take);
        newLines_->setText(Ui::tr("↓ 新增 %1 行").arg(unseen_));
        newLines_->adjustSize();
        placeNewLinesButton();
        newLines_->show();
    }
    appending_ = false;
}

void LogPane::dropOldest() {
    QTextDocument* doc = document();
    const int excess = doc->blockCount() - kMaxLines;
    if (excess <= 0)
        return;
    // The document's own bound walks a cursor over the lines it drops, which lays each of them
    // out (shapes its text) first: most of the time of a batch into a full pane. A selection by
    // position inside an edit block lays out nothing.
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(doc->findBlockByNumber(excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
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
    if (follow_)
        newLines_->hide();
}

void LogPane::showNewest() {
    follow_ = true;
    unseen_ = 0;
    newLines_->hide();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogPane::placeNewLinesButton() {
    const QRect area = viewport()->geometry();
    const QSize size = newLines_->sizeHint();
    newLines_->setGeometry(area.right() - size.width() - 4, area.bottom() - size.height() - 4,
                           size.width(), size.height());
    newLines_->raise();
}

void LogPane::paintEvent(QPaintEvent* event) {
    // The background in bands (see kBand).
    {
        QPainter painter(viewport());
        const QBrush base = viewport()->palette().brush(viewport()->backgroundRole());
        for (const QRect& area : event->region())
            for (int y = area.top(); y <= area.bottom(); y += kBand)
                painter.fillRect(area.left(), y, area.width(),
                                 std::min(kBand, area.bottom() - y + 1), base);
    }
    QPlainTextEdit::paintEvent(event);
}

void LogPane::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeNewLinesButton();
}

void LogPane::clearAll() {
    pending_.clear();
    flushTimer_.stop();
    clear();
    blankStart_ = false;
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

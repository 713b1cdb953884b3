// The line view's rows: layouts and drawn images kept by text.
#include "app/log_rows.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace orvanta::app {

namespace {

// Layouts kept at least.
constexpr int kLayoutsKept = 512;
// Drawn rows kept beyond twice the rows in view: a stream's lines mostly repeat, but a time
// stamp makes a new one every second, so the images must not simply pile up.
constexpr int kImagesKept = 16;
// The width a line is laid out in: lines never wrap.
constexpr qreal kUnbounded = 1.0e6;

}  // namespace

LogRows::LogRows() : layouts_(kLayoutsKept), images_(kImagesKept) {}

void LogRows::setFont(const QFont& font, qreal pixelRatio) {
    font_ = font;
    pixelRatio_ = pixelRatio;
    layouts_.clear();
    images_.clear();
    // Rows are as tall as the tallest of the fonts a line may need (Chinese text comes from a
    // fallback font of its own).
    qreal height = QFontMetricsF(font_).height();
    QTextLayout* sample = layoutOf(QStringLiteral("Ag中文"));
    if (sample->lineCount() > 0)
        height = std::max(height, sample->lineAt(0).height());
    rowHeight_ = std::max(1, static_cast<int>(std::ceil(height)));
}

void LogRows::setRowsInView(int rows) {
    layouts_.setMaxCost(std::max(kLayoutsKept, 2 * (rows + 1)));
    images_.setMaxCost(kImagesKept + 2 * (rows + 1));
}

QTextLayout* LogRows::layoutOf(const QString& text) const {
    if (QTextLayout* kept = layouts_.object(text))
        return kept;
    auto* layout = new QTextLayout(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(kUnbounded);
        line.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    layouts_.insert(text, layout);
    return layout;
}

int LogRows::widthOf(const QString& text) const {
    QTextLayout* layout = layoutOf(text);
    return layout->lineCount() == 0
               ? 0
               : static_cast<int>(std::ceil(layout->lineAt(0).naturalTextWidth()));
}

const QImage& LogRows::imageOf(const QString& text, const Look& look) const {
    if (look.background.color() != imageBackground_ || look.text != imageText_) {
        images_.clear();
        imageBackground_ = look.background.color();
        imageText_ = look.text;
    }
    if (const QImage* kept = images_.object(text))
        return *kept;
    const QSize size(std::max(1, widthOf(text)), rowHeight_);
    // Opaque, so that a repaint copies it rather than blends it.
    auto* image = new QImage(size * pixelRatio_, QImage::Format_RGB32);
    image->setDevicePixelRatio(pixelRatio_);
    image->fill(imageBackground_);
    {
        QPainter painter(image);
        painter.setPen(look.text);
        layoutOf(text)->draw(&painter, QPointF(0, 0));
    }
    images_.insert(text, image);
    return *image;
}

void LogRows::draw(QPainter& painter, const Look& look, int x, int y, int width,
                   const QString& text, int selectFrom, int selectTo) const {
    if (selectTo <= selectFrom && look.background.style() == Qt::SolidPattern) {
        const QImage& image = imageOf(text, look);
        painter.drawImage(QPoint(x, y), image);
        const int right = x + static_cast<int>(std::lround(image.width() / pixelRatio_));
        if (x > 0)
            painter.fillRect(0, y, x, rowHeight_, look.background);
        if (right < width)
            painter.fillRect(right, y, width - right, rowHeight_, look.background);
        return;
    }
    painter.fillRect(0, y, width, rowHeight_, look.background);
    painter.setPen(look.text);
    QList<QTextLayout::FormatRange> selection;
    if (selectTo > selectFrom) {
        QTextCharFormat selected;
        selected.setBackground(look.selectedBackground);
        selected.setForeground(look.selectedText);
        selection.append({selectFrom, selectTo - selectFrom, selected});
    }
    layoutOf(text)->draw(&painter, QPointF(x, y), selection);
}

}  // namespace orvanta::app

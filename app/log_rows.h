// The rows of the line view: each line laid out once and drawn, background and text, into an
// image of its own that a repaint copies. Log lines repeat (the lines of every pass of a
// continuous read are mostly the same), so most repaints shape and blend no glyph at all.
#pragma once

#include <QBrush>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace orvanta::app {

class LogRows {
public:
    LogRows();

    // The font and the pixel ratio the rows are drawn in; forgets what was drawn before.
    void setFont(const QFont& font, qreal pixelRatio);
    int rowHeight() const { return rowHeight_; }
    // How many rows are in view: the caches keep at least twice as many.
    void setRowsInView(int rows);

    // `text` laid out on one line (never wrapped); kept until the font changes or more recent
    // lines push it out.
    QTextLayout* layoutOf(const QString& text) const;
    // The width of `text` in pixels.
    int widthOf(const QString& text) const;

    // Draws the row of `text` across `width` pixels with its top at `y` and the text starting at
    // `x` (left of 0 when scrolled sideways): the background, then the text, the characters
    // [selectFrom, selectTo) as selected.
    struct Look {
        QBrush background;
        QColor text;
        QBrush selectedBackground;
        QBrush selectedText;
    };
    void draw(QPainter& painter, const Look& look, int x, int y, int width, const QString& text,
              int selectFrom = 0, int selectTo = 0) const;

private:
    const QImage& imageOf(const QString& text, const Look& look) const;

    QFont font_;
    qreal pixelRatio_ = 1.0;
    int rowHeight_ = 1;
    mutable QCache<QString, QTextLayout> layouts_;
    mutable QCache<QString, QImage> images_;
    mutable QColor imageBackground_, imageText_;  // the colours the kept images were drawn in
};

}  // namespace orvanta::app

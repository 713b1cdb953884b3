// Seven looks built from a Qt style and a palette: light, classic, dark, warm, green, graphite.
#include "app/styles.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>

namespace orvanta::app {

namespace {

// Restyles the whole application from a table of colours, and keeps the accent colours of single
// widgets in step with it. Applying a look wraps its Qt style in a proxy that draws its own check
// and radio marks, sets the application palette and records the look's name. The palette change
// this sends out reaches the event filters of accented widgets, which recolour themselves without
// the caller's help. Stored looks are chosen by index, and the initial one stands outside that
// numbering.
struct Look {
    const char* name;
    const char* qtStyle;  // "Fusion" or "Windows", the two styles every Qt build has
    const char* window;
    const char* text;
    const char* base;
    const char* alternate;
    // Also the colour from which QPalette derives the light and dark shades of bevels.
    const char* button;
    const char* highlight;
    const char* highlightedText;
    // Used twice: for the texts of disabled widgets and for placeholder text.
    const char* disabledText;
    const char* link;
};

// Not in kStored, so it has no index and storedStyleNames does not list it. It is also what
// storedStylePalette falls back to.
constexpr Look kInitial{"initial", "Fusion",  "#ececec", "#1a1a1a", "#ffffff", "#f5f5f5",
                        "#e4e4e4", "#3874d8", "#ffffff", "#8c8c8c", "#1d5fbf"};

// Index order is the menu order.
constexpr std::array<Look, 6> kStored{{
    // Steel blue on light grey-blue.
    {"Skin5", "Fusion", "#dde6f0", "#10243a", "#ffffff", "#eef3f8", "#c9d7e6", "#2f5d8a", "#ffffff",
     "#7d8a99", "#2f5d8a"},
    // Classic grey with a navy selection.
    {"skin1", "Windows", "#d4d0c8", "#000000", "#ffffff", "#f0efe9", "#d4d0c8", "#0a246a",
     "#ffffff", "#808080", "#0000ee"},
    // Dark.
    {"skin2", "Fusion", "#2d2f33", "#e6e6e6", "#1e1f22", "#26282b", "#3a3d42", "#3d8ec9", "#ffffff",
     "#7a7d82", "#6cb4ee"},
    // Warm sand.
    {"skin3", "Fusion", "#f3ebdd", "#2b1d0e", "#fffaf2", "#f8f1e6", "#e6d5b8", "#a0522d", "#ffffff",
     "#9a8b75", "#8b4513"},
    // Green.
    {"skin4", "Fusion", "#e3efe3", "#13301a", "#ffffff", "#eef6ee", "#cde3cd", "#2e7d32", "#ffffff",
     "#7f9683", "#1b5e20"},
    // Graphite with violet, dark.
    {"Skin6", "Fusion", "#1f1b24", "#f0e6ff", "#121016", "#1a1720", "#2e2836", "#8e5bd6", "#ffffff",
     "#6f6680", "#b48cf2"},
}};

// Name of the look applied last, written by apply() alone; empty until its first call.
QString applied;

QPalette paletteOf(const Look& look) {
    const QColor window(look.window), text(look.text), base(look.base), button(look.button);
    // This constructor fills every role from two colours. Roles not set below, such as Light, Mid
    // and Dark, keep the derived shades.
    QPalette p(button, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(look.alternate));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(look.disabledText));
    p.setColor(QPalette::Highlight, QColor(look.highlight));
    p.setColor(QPalette::HighlightedText, QColor(look.highlightedText));
    p.setColor(QPalette::Link, QColor(look.link));
    p.setColor(QPalette::BrightText, QColor(Qt::red));
    // Has to follow the calls above: setColor without a group writes all three groups and would
    // overwrite these. In skin2 the text is #e6e6e6 everywhere until this turns the disabled one
    // to #7a7d82.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(look.disabledText));
    // The selection stays as visible when the widget loses focus (the log pane's selection).
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(look.highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(look.highlightedText));
    return p;
}

// The Qt style with radio buttons, check boxes and checkable menu items drawn so that on and off
// tell apart at a glance in every palette: an outline in the text colour on the base colour, and
// when on, a dot or a tick in the selection colour.
class ClearIndicators : public QProxyStyle {
public:
    // The proxy creates the base style named by the key and passes on to it whatever is not
    // overridden here.
    explicit ClearIndicators(const QString& key) : QProxyStyle(key) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Everything else goes to the base style, before the painter is touched, so save and
        // restore below stay paired.
        if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette& palette = option->palette;
        // The shorter side keeps the mark square in an oblong rectangle. The two pixels leave room
        // for the outline, half of whose 1.3 width falls outside the box.
        const qreal side = std::min(option->rect.width(), option->rect.height()) - 2.0;
        // QRect::center rounds down to a whole pixel, hence the added half: a 14 by 14 rectangle
        // at 0,0 has centre 6 and side 12, so the box runs from 0.5 to 12.5.
        const QRectF box(option->rect.center().x() - side / 2 + 0.5,
                         option->rect.center().y() - side / 2 + 0.5, side, side);
        // The painter is the caller's, and gets its pen, brush and render hints back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(palette.color(QPalette::Text), 1.3));
        painter->setBrush(palette.base());
        // For a disabled widget the option's palette is in its Disabled group, so Text is the
        // greyed colour there and the mark fades with the label.
        const QColor mark = option->state & State_Enabled ? palette.color(QPalette::Highlight)
                                                          : palette.color(QPalette::Text);
        if (element == PE_IndicatorRadioButton) {
            painter->drawEllipse(box);
            if (option->state & State_On) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(mark);
                // A quarter off each edge leaves a dot half as wide as the ring: 6 for a side of
                // 12.
                const qreal inset = side * 0.25;
                painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
            }
        } else {
            painter->drawRoundedRect(box, 1.5, 1.5);
            if (option->state & State_On) {
                QPainterPath tick;
                // Fractions of the side, so the tick scales with the box. For a side of 12 it goes
                // from 2.4, 6.24 down to 5.04, 9 and up to 9.6, 3, with y growing downwards.
                tick.moveTo(box.left() + side * 0.2, box.top() + side * 0.52);
                tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.75);
                tick.lineTo(box.left() + side * 0.8, box.top() + side * 0.25);
                // The stroke grows with the box but stays at least 2 wide: 2 for a side of 12, 3
                // for 18.
                painter->setPen(QPen(mark, std::max(2.0, side / 6), Qt::SolidLine, Qt::RoundCap,
                                     Qt::RoundJoin));
                painter->setBrush(Qt::NoBrush);
                painter->drawPath(tick);
            } else if (option->state & State_NoChange) {
                // Partly checked: a flat bar across the middle, 6 by 1.92 for a side of 12.
                painter->fillRect(
                    box.adjusted(side * 0.25, side * 0.42, -side * 0.25, -side * 0.42), mark);
            }
        }
        painter->restore();
    }
};

void apply(const Look& look) {
    // The application takes ownership of the new style and deletes the one it replaces. The
    // palette has to come second, because switching styles can reset it.
    QApplication::setStyle(new ClearIndicators(look.qtStyle));
    QApplication::setPalette(paletteOf(look));
    applied = look.name;
}

QColor accentColor(const QPalette& look, Accent accent) {
    switch (accent) {
        case Accent::Link:
            return look.color(QPalette::Link);
        case Accent::Highlight:
            return look.color(QPalette::Highlight);
        case Accent::Warning:
            break;
    }
    // The window's lightness, 0 to 255, picks a red that stands out: skin2's #2d2f33 gives 48 and
    // the pale red, skin1's #d4d0c8 gives 206 and the dark one.
    return look.color(QPalette::Window).lightness() < 128 ? QColor("#ff7b7b") : QColor("#c00000");
}

// Follows the application's palette for one widget.
class AccentKeeper : public QObject {
public:
    // Being the widget's child, it is deleted along with it, so the reference it holds does not
    // outlive the widget. The colour is set at once, without waiting for a palette event.
    AccentKeeper(QWidget& widget, QPalette::ColorRole role, Accent accent)
        : QObject(&widget), widget_(widget), role_(role), accent_(accent) {
        widget.installEventFilter(this);
        apply();
    }

protected:
    // Answers a new look as well as a palette set on the widget itself, which may have replaced
    // the accent. Returning false lets the widget handle the event too.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange ||
            event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void apply() {
        // Read from the application's palette, as the widget's own already carries the previous
        // accent.
        const QColor color = accentColor(QApplication::palette(), accent_);
        // Setting it brings a palette change of its own: nothing more to do then.
        if (widget_.palette().color(QPalette::Active, role_) == color &&
            widget_.palette().color(QPalette::Inactive, role_) == color)
            return;
        // Starts from the widget's present palette to keep its other roles. The Disabled group is
        // left alone, so a disabled widget still looks disabled.
        QPalette p = widget_.palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, role_, color);
        widget_.setPalette(p);
    }

    QWidget& widget_;
    QPalette::ColorRole role_;
    Accent accent_;
};

}  // namespace

void useAccent(QWidget& widget, QPalette::ColorRole role, Accent accent) {
    // Owned by the widget, so no pointer is kept. Call this once for a widget and role: a further
    // call adds a second keeper and does not replace the first, and two different accents on one
    // role would keep undoing each other.
    new AccentKeeper(widget, role, accent);
}

// The position of a name in the list is the index that applyStoredStyle and storedStylePalette
// take.
QStringList storedStyleNames() {
    QStringList names;
    for (const Look& look : kStored)
        names.append(look.name);
    return names;
}

// Valid indexes are 0 to 5. For any other the present look stays and the result is false; the sign
// is tested before the cast to an unsigned type.
bool applyStoredStyle(int index) {
    if (index < 0 || index >= static_cast<int>(kStored.size()))
        return false;
    apply(kStored[static_cast<std::size_t>(index)]);
    return true;
}

void applyInitialStyle() {
    apply(kInitial);
}

QString appliedStyleName() {
    return applied;
}

// Computes the palette without applying it, so the running look does not change.
QPalette storedStylePalette(int index) {
    if (index < 0 || index >= static_cast<int>(kStored.size()))
        return paletteOf(kInitial);
    return paletteOf(kStored[static_cast<std::size_t>(index)]);
}

}  // namespace orvanta::app

// The window's visual styles: an initial one and six stored ones that the "风格选择" menu applies.
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace orvanta::app {

// The stored styles in menu order ("风格1" applies the first): "Skin5", "skin1", "skin2",
// "skin3", "skin4", "Skin6".
QStringList storedStyleNames();

// Applies stored style `index` (0 to 5) to the whole application: a Qt style and a palette of
// ours. Returns false, changing nothing, for an index beyond the stored styles.
bool applyStoredStyle(int index);

// The style the window opens with when none is asked for.
void applyInitialStyle();

// The name of the style applied last ("initial" for the initial one; empty before any).
QString appliedStyleName();

// Colours that set a caption apart, taken from the look in use.
enum class Accent {
    Link,       // the look's link colour
    Highlight,  // the look's selection colour
    Warning,    // red, light or dark as the look's background asks
};

// Gives `widget`'s text role `role` the `accent` colour of the look in use, now and after every
// change of look (a colour fixed once would keep the look it was taken from).
void useAccent(QWidget& widget, QPalette::ColorRole role, Accent accent);

// The palette stored style `index` applies (the initial style's for an index out of range).
QPalette storedStylePalette(int index);

}  // namespace orvanta::app

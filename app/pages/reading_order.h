// A page as the keyboard and a screen reader meet it: Tab in reading order, every field named.
#pragma once

class QWidget;

namespace orvanta::app {

// Gives each field of `page` (edit, drop-down list, list, table) without an accessible name the
// caption of the label before it (its buddy from then on), else its group's title, else its
// window's. Works on any window's fields, not only a page's.
void nameFields(QWidget& page);

// Sets the Tab order of `page`'s controls to reading order: row by row, left to right, a group's
// controls together where the group stands. Needs the page laid out.
void orderTabs(QWidget& page);

}  // namespace orvanta::app

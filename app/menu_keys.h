// Keyboard access to the menus: an Alt+letter mnemonic on every menu and item, in either language.
#pragma once

class QWidget;

namespace orvanta::app {

// Gives every menu of `bar` (a menu bar or a menu) and every item in it, down through submenus,
// a mnemonic no sibling has: the item's own letter where its text has one ("E&xit"), else one
// after it in brackets ("退出(&X)"). Items that have one keep it; greyed unnamed items that only
// inform get none. Run again after items change.
void giveMnemonics(QWidget* bar);

}  // namespace orvanta::app

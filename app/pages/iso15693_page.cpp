// The page "ISO15693"; its groups are added here as its commands arrive.
#include "app/pages/iso15693_page.h"

namespace orvanta::app {

Iso15693Page::Iso15693Page(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet6", "ISO15693", host, parent) {}

}  // namespace orvanta::app

// The page "ISO14443B"; its groups are added here as its commands arrive.
#include "app/pages/iso14443b_page.h"

namespace orvanta::app {

Iso14443bPage::Iso14443bPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet5", "ISO14443B", host, parent) {}

}  // namespace orvanta::app

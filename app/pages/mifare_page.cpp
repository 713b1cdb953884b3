// The page "S50/S70"; its groups are added here as its commands arrive.
#include "app/pages/mifare_page.h"

namespace orvanta::app {

MifarePage::MifarePage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet2", "S50/S70", host, parent) {}

}  // namespace orvanta::app

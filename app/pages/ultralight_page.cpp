// The page "Ultralight"; its groups are added here as its commands arrive.
#include "app/pages/ultralight_page.h"

namespace orvanta::app {

UltralightPage::UltralightPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet3", "Ultralight", host, parent) {}

}  // namespace orvanta::app

// The page "前后缀数据输入"; its groups are added here as its commands arrive.
#include "app/pages/prefix_page.h"

namespace orvanta::app {

PrefixPage::PrefixPage(PageHost& host, QWidget* parent)
    : PageWidget("TabSheet7", "前后缀数据输入", host, parent) {}

}  // namespace orvanta::app

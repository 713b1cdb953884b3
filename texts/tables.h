// The catalogue's tables, one per subsystem; each lives in its own texts_*.cpp.
#pragma once

#include <span>
#include <vector>

#include "texts/texts.h"

namespace orvanta::text {

using Table = std::span<const Entry>;

Table linkTexts();
Table formatTexts();
Table hfTexts();
Table uhfTexts();
Table pagesTexts();
Table refusalTexts();
Table issuingTexts();
Table tagTexts();
Table profileTexts();

// Every table; a new one is added here and to this folder's CMakeLists.txt.
inline std::vector<Table> tables() {
    return {linkTexts(),    formatTexts(),  hfTexts(),  uhfTexts(),    pagesTexts(),
            refusalTexts(), issuingTexts(), tagTexts(), profileTexts()};
}

}  // namespace orvanta::text

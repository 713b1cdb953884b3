// The monitor's picture from the command line: handed as text to the plot program (orvanta-plot,
// the window's plot drawn offscreen), so that the command line itself carries no Qt.
#pragma once

#include <string>

#include "link/codec/result.h"
#include "pages/monitor_history.h"

namespace orvanta::cli {

// The plot program: beside the build's command line (../app/) or where the package puts it
// (../libexec/orvanta/); the error says it is not there.
link::Result<std::string> findPlotProgram();

// Draws `plot` into the PNG file `png` with `program`; the error gives its reason.
link::Result<bool> drawPlot(const std::string& program, const pages::PlotData& plot,
                            const std::string& png);

}  // namespace orvanta::cli
